/*
 * Wraps the picker panel and, for its own lifetime, lends the placed decorations a callback that
 * reports the panel's frame.
 */
#include "app/decorate_picker_panel.h"

#include "app/layer.h"
#include "app/placed_decorations.h"
#include "decorations/decoration_icons.h"

#include <utility>

namespace nivola::app {

DecoratePickerPanel::DecoratePickerPanel(PlacedDecorations& placed, DecoratePanel::Services services)
    : m_placed(placed)
    , m_panel(std::move(services))
{
    m_placed.decorations().pickerFrame = [this] { return m_panel.frame(); };
}

DecoratePickerPanel::~DecoratePickerPanel()
{
    // The callback captures this, so it is withdrawn before m_panel is destroyed.
    m_placed.decorations().pickerFrame = nullptr;
}

QImage DecoratePickerPanel::icon() const
{
    return DecorationIcons::icon(Decoration::redBauble);
}

} // namespace nivola::app
