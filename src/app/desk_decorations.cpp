/*
 * Builds the adapters over the placed decorations and their picker. The picker installs a frame
 * callback in the decorations when made and removes it when destroyed.
 */
#include "app/desk_decorations.h"

#include "app/layer.h"
#include "decorations/decoration_icons.h"

namespace nivola::app {

PlacedDecorations::PlacedDecorations(Decorations::Services services)
    : m_decorations(std::move(services))
{
}

DecoratePickerPanel::DecoratePickerPanel(PlacedDecorations& placed, DecoratePanel::Services services)
    : m_placed(placed)
    , m_panel(std::move(services))
{
    m_placed.decorations().pickerFrame = [this] { return m_panel.frame(); };
}

DecoratePickerPanel::~DecoratePickerPanel()
{
    // This runs before m_panel is destroyed, so the callback is not left reaching into a dead
    // panel.
    m_placed.decorations().pickerFrame = nullptr;
}

QImage DecoratePickerPanel::icon() const
{
    return DecorationIcons::icon(Decoration::redBauble);
}

} // namespace nivola::app
