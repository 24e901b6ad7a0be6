/*
 * Holds the label in a function-local static, handed out by reference for writing.
 */
#include "core/click_label.h"

#include "core/layer.h"

namespace nivola::core {

std::optional<QString>& lastClickLabel()
{
    static std::optional<QString> label;
    return label;
}

} // namespace nivola::core
