#pragma once

#include "windows/layer.h"

#include <QFont>
#include <QPainterPath>
#include <QRectF>
#include <QSize>

class QAbstractButton;
class QWidget;

// The capsule the small and the ghost buttons share: its shape, where it stands in the button,
// and its label.

namespace nivola::windows::button_capsule {

constexpr int textSize = 13; // points
constexpr int padding = 14; // beside the label, each side

// A capsule filling `area`: its ends half circles.
QPainterPath path(const QRectF& area);
// The capsule `height` high across `widget`, centred down it.
QRectF area(const QWidget& widget, int height);
// `font` at the label's size in `weight`.
QFont labelFont(QFont font, QFont::Weight weight);
// The size of a capsule `height` high round `button`'s label.
QSize around(const QAbstractButton& button, int height);

} // namespace nivola::windows::button_capsule
