#pragma once

#include "friends/layer.h"

#include <QPoint>
#include <QWidget>

// What the desktop tests share.
namespace nivola::friends {

constexpr int patience = 15000; // ms for a window or a click on a busy machine

// The middle of `widget` on the screen, in root pixels.
inline QPoint middleOf(const QWidget& widget)
{
    return widget.mapToGlobal(widget.rect().center()) * widget.devicePixelRatio();
}

} // namespace nivola::friends
