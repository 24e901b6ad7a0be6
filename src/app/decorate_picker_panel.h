#pragma once

#include "app/layer.h"
#include "app/ports/decorate_picker.h"
#include "decorations/decorate_panel.h"

#include <QImage>

namespace nivola::app {

class PlacedDecorations;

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
