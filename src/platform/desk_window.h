#pragma once

#include "platform/layer.h"

#include <QRegion>
#include <cstdint>
#include <optional>
#include <qnamespace.h>

class QWidget;
class QWindow;

namespace nivola::platform {

// Every borderless panel the program puts on the desktop (weather, figures, bubbles) is a desk
// window: translucent, taking no focus, and bypassing the window manager (override-redirect),
// so nothing frames, places, clamps or lists it and the program stacks it itself. Without a
// frame, the window's own input region is exactly what takes clicks.

// Makes `widget` a desk window; call before it is first shown.
void makeDeskWindow(QWidget& widget);
// Makes `window` (a weather panel's surface) a desk window with an alpha channel; call before it
// is first shown. It is not kept on top: `WindowLevels` stacks it.
void makeDeskWindow(QWindow& window);

// A window with `flags` is a desk window: the window manager does not know it, so it has no title
// bar, no taskbar entry and no frame.
bool isDeskWindow(Qt::WindowFlags flags);

// Sets the part of `window` that takes the pointer, in the window's own coordinates (points).
// An empty region passes every click through to whatever lies below.
void setInputRegion(QWindow& window, const QRegion& region);

// Shows only `region` of `window` (its bounding shape, in the window's own coordinates, points),
// or all of it again for none. Without a compositor a translucent window's clear parts show
// black: this cuts them away.
void setVisibleRegion(QWindow& window, const std::optional<QRegion>& region);
// The same for the native window `window`, with `pixels` in its own pixels; any thread.
void setVisiblePixels(std::uint32_t window, const std::optional<QRegion>& pixels);

// Whether a compositing manager runs on the default screen now, asked of the X server: for the
// windows that open only briefly (popups, tooltips), which follow no `Compositor`. True without
// X11, where no window is cut.
bool compositingNow();

// Asks the compositor to blur what lies behind `region` of `window` (its own coordinates,
// points), or to blur nothing behind it for none. Only compositors that offer it do
// (`Compositor::blursBehind`); the others ignore the wish.
void setBlurBehind(QWindow& window, const std::optional<QRegion>& region);

} // namespace nivola::platform
