#pragma once

#include "app/layer.h"

#include <QImage>

// What the tray menu calls on the decoration picker, filled by the decorations' own layer
// (app/decorate_picker_panel.h). GUI thread only.

namespace nivola::app {

// The decoration picker panel.
class DecoratePicker {
public:
    virtual ~DecoratePicker() = default;

    virtual bool isOpen() const = 0;
    // Opens the picker near the pointer, closing an open one first.
    virtual void open() = 0;
    virtual void close() = 0;
    // The red bauble at its natural size, for the menu.
    virtual QImage icon() const = 0;
};

} // namespace nivola::app
