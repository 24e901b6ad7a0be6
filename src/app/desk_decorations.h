#pragma once

#include "app/layer.h"
#include "app/ports/decorations.h"
#include "decorations/decorate_panel.h"
#include "decorations/decorations.h"

namespace nivola::app {

// The placed decorations (`Decorations`) as the shell calls them. GUI thread only.
class PlacedDecorations final : public DeskDecorations {
public:
    explicit PlacedDecorations(Decorations::Services services);

    void setPlantTree(std::function<void()> plantTree) override { m_decorations.plantTree = std::move(plantTree); }
    void setOn(bool on) override { m_decorations.setOn(on); }
    int savedCount() const override { return m_decorations.savedCount(); }

    Decorations& decorations() { return m_decorations; }

private:
    Decorations m_decorations;
};

// The decoration picker (`DecoratePanel`) as the tray menu calls it. GUI thread only.
class DecoratePickerPanel final : public DecoratePicker {
public:
    // `placed` outlives the picker, which new decorations keep clear of while it is open.
    DecoratePickerPanel(PlacedDecorations& placed, DecoratePanel::Services services);
    ~DecoratePickerPanel() override;

    bool isOpen() const override { return m_panel.isOpen(); }
    void open() override { m_panel.open(); }
    void close() override { m_panel.close(); }
    QImage icon() const override;

private:
    PlacedDecorations& m_placed;
    DecoratePanel m_panel;
};

} // namespace nivola::app
