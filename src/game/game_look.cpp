/*
 * Small builders for colours, icons, rounded plates, centred labels and sprite sizes; new nodes go
 * to the caller as unique pointers. `darkButton` and `cardFill` each keep one translucent colour
 * in one place.
 */
#include "game/game_look.h"

#include "game/layer.h"
#include "kit/tinted_icon.h"

namespace nivola::game {

QColor rgb(double r, double g, double b, double a)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

QImage symbol(const QString& name, QColor color, int points)
{
    return tintedIcon(name, color, points, 2).value_or(QImage());
}

std::unique_ptr<ShapeNode> plate(QRectF rect, double radius, QColor fill, QColor stroke)
{
    auto shape = ShapeNode::roundedRect(rect, radius);
    shape->setFillColor(fill);
    shape->setStrokeColor(stroke);
    return shape;
}

std::unique_ptr<LabelNode> label(const QString& text, const QFont& font, QColor color)
{
    auto node = std::make_unique<LabelNode>(text, font);
    node->setFontColor(color);
    node->setHorizontal(LabelNode::Horizontal::center);
    node->setVertical(LabelNode::Vertical::center);
    return node;
}

QSizeF fittedSize(const QImage& picture, double height)
{
    // Guards the division below.
    if (picture.isNull() || picture.height() == 0)
        return {height, height};
    // A 200 by 100 picture at height 40 comes out 80 wide; starting from the double `height` keeps
    // the division from truncating.
    return {height * picture.width() / picture.height(), height};
}

QColor darkButton()
{
    return rgb(0.08, 0.1, 0.18, 0.9);
}

QColor cardFill()
{
    return rgb(0.05, 0.08, 0.18, 0.82);
}

} // namespace nivola::game
