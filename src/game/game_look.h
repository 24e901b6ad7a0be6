#pragma once

#include "game/layer.h"
#include "game/scene/node.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>

namespace nivola::game {

// The pieces the scene's lane, HUD and cards are drawn with.
QColor rgb(double r, double g, double b, double a = 1);
// A system symbol as a tinted picture at two pixels a point; null when there is none.
QImage symbol(const QString& name, QColor color, int points);
std::unique_ptr<ShapeNode> plate(QRectF rect, double radius, QColor fill, QColor stroke);
// A label as every panel of the scene sets it: plain text, centred on its point.
std::unique_ptr<LabelNode> label(const QString& text, const QFont& font, QColor color);
// A sprite's size at a height, its width by the picture's aspect (the height without one).
QSizeF fittedSize(const QImage& picture, double height);
QColor darkButton();
QColor cardFill();

} // namespace nivola::game
