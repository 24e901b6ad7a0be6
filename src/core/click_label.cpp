#include "core/click_label.h"

namespace nivola {

namespace {

std::optional<QString>& label()
{
    static std::optional<QString> value;
    return value;
}

} // namespace

std::optional<QString> lastClickLabel()
{
    return label();
}

void setLastClickLabel(std::optional<QString> text)
{
    label() = std::move(text);
}

} // namespace nivola
