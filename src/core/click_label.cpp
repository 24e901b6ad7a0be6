#include "core/click_label.h"

namespace nivola {

std::optional<QString>& lastClickLabel()
{
    static std::optional<QString> label;
    return label;
}

} // namespace nivola
