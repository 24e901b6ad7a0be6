#pragma once

#include "kit/soft_shadow.h"
#include "snowman/layer.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QRegion>
#include <QString>
#include <QWidget>
#include <optional>

class QPainter;
class QPainterPath;

namespace nivola::snowman::speechBubble {

// The white speech bubble of the walking snowmen: its body's corners, its tail toward the
// snowman at the bottom right and where it stands in its panel.
constexpr double radius = 16;
constexpr QSizeF tailSize{18, 15};
constexpr QPointF tailShift{11, -14}; // from the body's bottom-right corner
constexpr double rightSpace = 66; // from the panel's right edge, room for the snowman
constexpr double bottomSpace = 26;
constexpr double headerHeight = 28;
const QColor ink{23, 43, 84}; // (0.09, 0.17, 0.33)
// Bubble and tail cast one shadow: (0.1, 0.2, 0.45) at 28 %.
inline const ShadowStyle shadow{QColor(26, 51, 115, 71), 10, 4};

// The body's rectangle, `size` large, at the bottom right of a panel `panel` large.
QRectF bodyIn(const QSizeF& panel, const QSizeF& size);
// The tail beside `body`, a curved wedge toward the snowman.
QPainterPath tail(const QRectF& body);
// The whole points a shape touches, its antialiased edge included: what of it shows where no
// compositor blends its window.
QRegion pointsOf(const QPainterPath& shape);
// Paints the soft shadow, the tail and the white body around `body`.
void paint(QPainter& painter, const QRectF& body);
// What of the panel the bubble covers: the body, its tail and their shadow.
QRectF covered(const QRectF& body);
// What of the bubble shows where no compositor blends it: the body and its tail, without the
// shadow, which would show black.
QRegion solid(const QRectF& body);

// The title band across the top of a bubble: the title between two snowflakes, white on red or
// blue.
class Header final : public QWidget {
    Q_OBJECT
public:
    Header(QString title, QColor top, QColor bottom, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    // The title's face where a bubble has its own; by default the widget's, 11 points, black.
    void setTitleFont(const QFont& font);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    std::optional<QFont> m_font;
    QColor m_top;
    QColor m_bottom;
};

} // namespace nivola::snowman::speechBubble
