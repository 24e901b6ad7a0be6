#include "news/news_symbols.h"

#include "kit/symbols.h"
#include "news/layer.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTransform>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace nivola::news {

namespace {

const QColor sunYellow = QColor::fromRgbF(1.0F, 0.8F, 0.2F);
const QColor sunOrange = QColor::fromRgbF(1.0F, 0.58F, 0.2F);
const QColor moonYellow = QColor::fromRgbF(1.0F, 0.93F, 0.6F);
const QColor horizon = QColor::fromRgbF(1.0F, 1.0F, 1.0F);

// Width over height of each symbol, and its height as a share of the text size.
struct Shape {
    double aspect = 1;
    double height = 0.9;
};

Shape shapeOf(NewsSymbol symbol)
{
    switch (symbol) {
    case NewsSymbol::laptop:
        return {1.55, 0.66};
    case NewsSymbol::tram:
        return {0.8, 0.95};
    case NewsSymbol::heart:
        return {1.1, 0.82};
    case NewsSymbol::gameController:
        return {1.45, 0.7};
    case NewsSymbol::hat:
        return {1.6, 0.6};
    case NewsSymbol::shirt:
        return {1.2, 0.82};
    case NewsSymbol::message:
        return {1.1, 0.9};
    case NewsSymbol::camera:
        return {1.35, 0.72};
    case NewsSymbol::document:
        return {0.8, 0.95};
    case NewsSymbol::battery:
        return {2.0, 0.62};
    case NewsSymbol::wifi:
        return {1.3, 0.75};
    case NewsSymbol::toggles:
        return {1.1, 0.9};
    case NewsSymbol::aspectRatio:
        return {1.3, 0.8};
    case NewsSymbol::chevronDown:
        return {1.5, 0.6};
    case NewsSymbol::chevronRight:
        return {0.6, 1.0};
    case NewsSymbol::leftRight:
        return {1.45, 0.8};
    case NewsSymbol::upDown:
        return {0.75, 1.05};
    case NewsSymbol::move:
        return {1.1, 1.1};
    case NewsSymbol::arrowRight:
        return {1.15, 0.85};
    case NewsSymbol::sunrise:
    case NewsSymbol::sunset:
        return {1.25, 1.0};
    default:
        return {};
    }
}

// Paths are drawn on a unit grid: (0, 0) the box's top left, (1, 1) its bottom right.
class Grid {
public:
    explicit Grid(const QRectF& box)
        : m_box(box)
    {
    }
    QPointF operator()(double x, double y) const
    {
        return {m_box.left() + x * m_box.width(), m_box.top() + y * m_box.height()};
    }
    QRectF rect(double x, double y, double w, double h) const { return {(*this)(x, y), (*this)(x + w, y + h)}; }
    double unit() const { return std::min(m_box.width(), m_box.height()); }

private:
    QRectF m_box;
};

QPen roundPen(const QColor& colour, double width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QPainterPath roundRect(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath ellipse(const QRectF& rect)
{
    QPainterPath path;
    path.addEllipse(rect);
    return path;
}

// A straight arrow from `from` to `to` with its head at `to`; both ends with heads when `both`.
QPainterPath arrow(QPointF from, QPointF to, double head, double width, bool both)
{
    QPainterPath line;
    const QLineF shaft(from, to);
    const QPointF along = (to - from) / shaft.length();
    const QPointF across(-along.y(), along.x());
    const auto tip = [&](QPointF at, QPointF dir) {
        line.moveTo(at - dir * head + across * head * 0.9);
        line.lineTo(at);
        line.lineTo(at - dir * head - across * head * 0.9);
    };
    line.moveTo(from);
    line.lineTo(to);
    tip(to, along);
    if (both)
        tip(from, -along);
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(line).simplified();
}

QPainterPath heartPath(const Grid& g)
{
    QPainterPath path;
    path.moveTo(g(0.5, 1.0));
    path.cubicTo(g(0.18, 0.74), g(0.0, 0.55), g(0.0, 0.3));
    path.cubicTo(g(0.0, 0.08), g(0.18, 0.0), g(0.29, 0.0));
    path.cubicTo(g(0.4, 0.0), g(0.47, 0.07), g(0.5, 0.16));
    path.cubicTo(g(0.53, 0.07), g(0.6, 0.0), g(0.71, 0.0));
    path.cubicTo(g(0.82, 0.0), g(1.0, 0.08), g(1.0, 0.3));
    path.cubicTo(g(1.0, 0.55), g(0.82, 0.74), g(0.5, 1.0));
    path.closeSubpath();
    return path;
}

void drawSunRays(QPainter& painter, QPointF centre, double inner, double outer, double width, int from, int to)
{
    painter.setPen(roundPen(sunOrange, width));
    for (int i = from; i <= to; ++i) {
        const double angle = i * M_PI / 4;
        const QPointF dir(std::cos(angle), -std::sin(angle));
        painter.drawLine(centre + dir * inner, centre + dir * outer);
    }
}

// The sun half risen over the horizon, with an arrow up (rising) or down (setting) above it.
void drawHorizonSun(QPainter& painter, const Grid& g, bool rising)
{
    const double u = g.unit();
    const QPointF centre = g(0.5, 0.8);
    const double r = 0.27 * u;
    painter.save();
    painter.setClipRect(QRectF(g(-0.2, -0.2), g(1.2, 0.8)));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sunYellow);
    painter.drawEllipse(centre, r, r);
    painter.restore();
    painter.save();
    // The rays but the upright one, where the arrow stands.
    drawSunRays(painter, centre, r + 0.07 * u, r + 0.19 * u, 0.08 * u, 0, 1);
    drawSunRays(painter, centre, r + 0.07 * u, r + 0.19 * u, 0.08 * u, 3, 4);
    painter.restore();
    painter.setPen(roundPen(horizon, 0.08 * u));
    painter.drawLine(g(0.0, 0.84), g(1.0, 0.84));
    painter.fillPath(
        arrow(rising ? g(0.5, 0.44) : g(0.5, 0.0), rising ? g(0.5, 0.0) : g(0.5, 0.44), 0.12 * u, 0.09 * u, false),
        horizon);
}

void drawGameController(QPainter& painter, const Grid& g, const QColor& colour)
{
    QPainterPath body;
    body.moveTo(g(0.22, 0.05));
    body.lineTo(g(0.78, 0.05));
    body.cubicTo(g(0.95, 0.05), g(1.02, 0.55), g(0.98, 0.85));
    body.cubicTo(g(0.95, 1.02), g(0.8, 1.0), g(0.72, 0.82));
    body.lineTo(g(0.65, 0.68));
    body.lineTo(g(0.35, 0.68));
    body.lineTo(g(0.28, 0.82));
    body.cubicTo(g(0.2, 1.0), g(0.05, 1.02), g(0.02, 0.85));
    body.cubicTo(g(-0.02, 0.55), g(0.05, 0.05), g(0.22, 0.05));
    body.closeSubpath();
    QPainterPath holes;
    holes.addRect(g.rect(0.17, 0.34, 0.16, 0.06));
    holes.addRect(g.rect(0.22, 0.25, 0.06, 0.24));
    holes.addEllipse(g.rect(0.66, 0.24, 0.08, 0.11));
    holes.addEllipse(g.rect(0.74, 0.38, 0.08, 0.11));
    painter.fillPath(body.subtracted(holes), colour);
}

void drawShield(QPainter& painter, const Grid& g, const QColor& colour, const QColor& second)
{
    QPainterPath shield;
    shield.moveTo(g(0.5, 0.0));
    shield.cubicTo(g(0.68, 0.1), g(0.85, 0.13), g(0.95, 0.13));
    shield.cubicTo(g(0.97, 0.6), g(0.8, 0.86), g(0.5, 1.0));
    shield.cubicTo(g(0.2, 0.86), g(0.03, 0.6), g(0.05, 0.13));
    shield.cubicTo(g(0.15, 0.13), g(0.32, 0.1), g(0.5, 0.0));
    shield.closeSubpath();
    QPainterPath tick;
    tick.moveTo(g(0.3, 0.5));
    tick.lineTo(g(0.45, 0.65));
    tick.lineTo(g(0.72, 0.35));
    QPainterPathStroker stroker;
    stroker.setWidth(0.1 * g.unit());
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    const QPainterPath mark = stroker.createStroke(tick);
    if (second.alpha() == 0) {
        painter.fillPath(shield.subtracted(mark), colour);
    } else {
        painter.fillPath(shield, colour);
        painter.fillPath(mark, second);
    }
}

void drawTram(QPainter& painter, const Grid& g, const QColor& colour)
{
    QPainterPath car = roundRect(g.rect(0.08, 0.14, 0.84, 0.7), 0.16 * g.unit());
    QPainterPath holes;
    holes.addRoundedRect(g.rect(0.18, 0.24, 0.64, 0.26), 0.05 * g.unit(), 0.05 * g.unit());
    holes.addEllipse(g.rect(0.2, 0.62, 0.13, 0.1));
    holes.addEllipse(g.rect(0.67, 0.62, 0.13, 0.1));
    painter.fillPath(car.subtracted(holes), colour);
    painter.setPen(roundPen(colour, 0.06 * g.unit()));
    painter.drawLine(g(0.5, 0.14), g(0.5, 0.02));
    painter.drawLine(g(0.35, 0.02), g(0.65, 0.02));
    painter.drawLine(g(0.26, 0.84), g(0.14, 0.98));
    painter.drawLine(g(0.74, 0.84), g(0.86, 0.98));
}

void drawLaptop(QPainter& painter, const Grid& g, const QColor& colour)
{
    const double u = g.unit();
    QPainterPath lid = roundRect(g.rect(0.14, 0.0, 0.72, 0.78), 0.08 * u);
    lid = lid.subtracted(roundRect(g.rect(0.19, 0.09, 0.62, 0.6), 0.03 * u));
    painter.fillPath(lid, colour);
    painter.fillPath(roundRect(g.rect(0.0, 0.84, 1.0, 0.16), 0.06 * u), colour);
}

void drawCamera(QPainter& painter, const Grid& g, const QColor& colour)
{
    QPainterPath body = roundRect(g.rect(0.0, 0.18, 1.0, 0.82), 0.14 * g.unit());
    body.addRoundedRect(g.rect(0.3, 0.0, 0.4, 0.26), 0.05 * g.unit(), 0.05 * g.unit());
    body = body.simplified().subtracted(ellipse(g.rect(0.33, 0.36, 0.34, 0.48)));
    painter.fillPath(body, colour);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(g.rect(0.4, 0.46, 0.2, 0.28));
}

void drawDocument(QPainter& painter, const Grid& g, const QColor& colour)
{
    QPainterPath page;
    page.moveTo(g(0.05, 0.08));
    page.lineTo(g(0.62, 0.0));
    page.lineTo(g(0.95, 0.28));
    page.lineTo(g(0.95, 1.0));
    page.lineTo(g(0.05, 1.0));
    page.closeSubpath();
    page = roundRect(g.rect(0.05, 0.0, 0.9, 1.0), 0.1 * g.unit())
               .intersected(page.united(roundRect(g.rect(0.05, 0.0, 0.6, 1.0), 0.1 * g.unit())));
    QPainterPath lines;
    for (int i = 0; i < 4; ++i)
        lines.addRect(g.rect(0.2, 0.38 + 0.14 * i, i == 3 ? 0.38 : 0.6, 0.06));
    painter.fillPath(page.subtracted(lines), colour);
}

void drawShirt(QPainter& painter, const Grid& g, const QColor& colour)
{
    QPainterPath shirt;
    shirt.moveTo(g(0.36, 0.0));
    shirt.cubicTo(g(0.42, 0.12), g(0.58, 0.12), g(0.64, 0.0));
    shirt.lineTo(g(1.0, 0.16));
    shirt.lineTo(g(0.9, 0.46));
    shirt.lineTo(g(0.76, 0.4));
    shirt.lineTo(g(0.76, 1.0));
    shirt.lineTo(g(0.24, 1.0));
    shirt.lineTo(g(0.24, 0.4));
    shirt.lineTo(g(0.1, 0.46));
    shirt.lineTo(g(0.0, 0.16));
    shirt.closeSubpath();
    painter.fillPath(shirt, colour);
}

void drawHand(QPainter& painter, const Grid& g, const QColor& colour)
{
    QPainterPath hand = roundRect(g.rect(0.2, 0.42, 0.62, 0.58), 0.22 * g.unit());
    const double finger = 0.13;
    for (int i = 0; i < 4; ++i) {
        const double x = 0.21 + i * 0.155;
        const double top = i == 1 || i == 2 ? 0.0 : 0.1;
        hand.addRoundedRect(g.rect(x, top, finger, 0.6), 0.065 * g.unit(), 0.065 * g.unit());
    }
    QPainterPath thumb;
    thumb.moveTo(g(0.24, 0.62));
    thumb.lineTo(g(0.06, 0.42));
    QPainterPathStroker stroker;
    stroker.setWidth(0.14 * g.unit());
    stroker.setCapStyle(Qt::RoundCap);
    hand.addPath(stroker.createStroke(thumb));
    painter.fillPath(hand.simplified(), colour);
}

void drawHat(QPainter& painter, const Grid& g, const QColor& colour)
{
    QPainterPath hat;
    hat.addEllipse(g.rect(0.0, 0.62, 1.0, 0.38));
    hat.addRoundedRect(g.rect(0.26, 0.0, 0.48, 0.84), 0.14 * g.unit(), 0.14 * g.unit());
    painter.fillPath(hat.simplified(), colour);
}

void drawSmile(QPainter& painter, const Grid& g, const QColor& colour)
{
    QPainterPath face = ellipse(g.rect(0, 0, 1, 1));
    QPainterPath cuts;
    cuts.addEllipse(g.rect(0.3, 0.28, 0.12, 0.17));
    cuts.addEllipse(g.rect(0.58, 0.28, 0.12, 0.17));
    QPainterPath mouth;
    mouth.moveTo(g(0.28, 0.6));
    mouth.quadTo(g(0.5, 0.84), g(0.72, 0.6));
    QPainterPathStroker stroker;
    stroker.setWidth(0.08 * g.unit());
    stroker.setCapStyle(Qt::RoundCap);
    cuts.addPath(stroker.createStroke(mouth));
    painter.fillPath(face.subtracted(cuts.simplified()), colour);
}

void drawMessage(QPainter& painter, const Grid& g, const QColor& colour)
{
    QPainterPath bubble = ellipse(g.rect(0, 0, 1, 0.86));
    QPainterPath tail;
    tail.moveTo(g(0.16, 0.62));
    tail.lineTo(g(0.06, 1.0));
    tail.lineTo(g(0.42, 0.8));
    tail.closeSubpath();
    painter.fillPath(bubble.united(tail), colour);
}

void drawMusicNote(QPainter& painter, const Grid& g, const QColor& colour)
{
    QPainterPath note;
    note.addEllipse(g.rect(0.1, 0.72, 0.44, 0.28));
    note.addRect(g.rect(0.44, 0.05, 0.1, 0.82));
    QPainterPath flag;
    flag.moveTo(g(0.44, 0.0));
    flag.cubicTo(g(0.62, 0.1), g(0.9, 0.2), g(0.84, 0.46));
    flag.cubicTo(g(0.8, 0.3), g(0.64, 0.25), g(0.54, 0.25));
    flag.lineTo(g(0.44, 0.25));
    flag.closeSubpath();
    note.addPath(flag);
    painter.fillPath(note.simplified(), colour);
}

void drawWifi(QPainter& painter, const Grid& g, const QColor& colour)
{
    const double u = g.unit();
    painter.setPen(QPen(colour, 0.15 * u, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    const QPointF centre = g(0.5, 0.95);
    for (int i = 1; i <= 2; ++i) {
        const double r = (0.32 + 0.34 * i) * u;
        painter.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(centre - QPointF(0, 0.08 * u), 0.12 * u, 0.12 * u);
}

void drawToggles(QPainter& painter, const Grid& g, const QColor& colour)
{
    const double u = g.unit();
    painter.setPen(QPen(colour, 0.09 * u));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(g.rect(0.05, 0.05, 0.9, 0.38), 0.19 * u, 0.19 * u);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(g.rect(0.05, 0.57, 0.9, 0.38), 0.19 * u, 0.19 * u);
    painter.drawEllipse(g.rect(0.62, 0.1, 0.28, 0.28));
    painter.setBrush(Qt::white);
    painter.drawEllipse(g.rect(0.1, 0.62, 0.28, 0.28));
}

void drawAspectRatio(QPainter& painter, const Grid& g, const QColor& colour)
{
    const double u = g.unit();
    QPainterPath frame = roundRect(g.rect(0, 0, 1, 1), 0.18 * u);
    QPainterPathStroker stroker;
    stroker.setWidth(0.12 * u);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    QPainterPath marks;
    marks.moveTo(g(0.2, 0.5));
    marks.lineTo(g(0.2, 0.24));
    marks.lineTo(g(0.38, 0.24));
    marks.moveTo(g(0.8, 0.5));
    marks.lineTo(g(0.8, 0.76));
    marks.lineTo(g(0.62, 0.76));
    painter.fillPath(frame.subtracted(stroker.createStroke(marks)), colour);
}

void drawChevron(QPainter& painter, const Grid& g, const QColor& colour, bool down)
{
    painter.setPen(roundPen(colour, 0.2 * g.unit()));
    painter.setBrush(Qt::NoBrush);
    if (down)
        painter.drawPolyline(QPolygonF{g(0.12, 0.2), g(0.5, 0.8), g(0.88, 0.2)});
    else
        painter.drawPolyline(QPolygonF{g(0.2, 0.1), g(0.8, 0.5), g(0.2, 0.9)});
}

void drawTurnArrow(QPainter& painter, const Grid& g, const QColor& colour)
{
    const double u = g.unit();
    const QRectF ring = g.rect(0.1, 0.12, 0.8, 0.8);
    QPainterPath arc;
    arc.arcMoveTo(ring, 80);
    arc.arcTo(ring, 80, 300);
    QPainterPathStroker stroker;
    stroker.setWidth(0.14 * u);
    stroker.setCapStyle(Qt::RoundCap);
    QPainterPath shape = stroker.createStroke(arc);
    QPainterPath head;
    head.moveTo(g(0.5, -0.06));
    head.lineTo(g(0.78, 0.14));
    head.lineTo(g(0.5, 0.34));
    head.closeSubpath();
    painter.fillPath(shape.united(head), colour);
}

} // namespace

QSizeF symbolSize(NewsSymbol symbol, double size)
{
    const Shape shape = shapeOf(symbol);
    const double height = shape.height * size;
    return {height * shape.aspect, height};
}

void drawSymbol(QPainter& painter, NewsSymbol symbol, const QRectF& box, const QColor& colour, const QColor& second)
{
    const Shape shape = shapeOf(symbol);
    // The symbol's own box: its proportions, as large as fits, centred.
    double w = box.width();
    double h = w / shape.aspect;
    if (h > box.height()) {
        h = box.height();
        w = h * shape.aspect;
    }
    const QRectF own(box.center().x() - w / 2, box.center().y() - h / 2, w, h);
    const Grid g(own);
    const double u = g.unit();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (symbol) {
    case NewsSymbol::heart:
        painter.fillPath(heartPath(g), colour);
        break;
    case NewsSymbol::laptop:
        drawLaptop(painter, g, colour);
        break;
    case NewsSymbol::tram:
        drawTram(painter, g, colour);
        break;
    case NewsSymbol::sunrise:
        drawHorizonSun(painter, g, true);
        break;
    case NewsSymbol::sunset:
        drawHorizonSun(painter, g, false);
        break;
    case NewsSymbol::sun: {
        const QPointF centre = g(0.5, 0.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(sunYellow);
        painter.drawEllipse(centre, 0.24 * u, 0.24 * u);
        drawSunRays(painter, centre, 0.34 * u, 0.48 * u, 0.09 * u, 0, 7);
        break;
    }
    case NewsSymbol::moonStars:
        drawMoonAndStars(painter, own, moonYellow);
        break;
    case NewsSymbol::leftRight:
        painter.fillPath(arrow(g(0.06, 0.5), g(0.94, 0.5), 0.26 * u, 0.16 * u, true), colour);
        break;
    case NewsSymbol::upDown:
        painter.fillPath(arrow(g(0.5, 0.06), g(0.5, 0.94), 0.26 * u, 0.16 * u, true), colour);
        break;
    case NewsSymbol::move:
        painter.fillPath(arrow(g(0.05, 0.5), g(0.95, 0.5), 0.16 * u, 0.11 * u, true)
                             .united(arrow(g(0.5, 0.05), g(0.5, 0.95), 0.16 * u, 0.11 * u, true)),
            colour);
        break;
    case NewsSymbol::arrowRight:
        painter.fillPath(arrow(g(0.08, 0.5), g(0.92, 0.5), 0.36 * u, 0.2 * u, false), colour);
        break;
    case NewsSymbol::turnClockwise:
        drawTurnArrow(painter, g, colour);
        break;
    case NewsSymbol::shield:
        drawShield(painter, g, colour, second);
        break;
    case NewsSymbol::gameController:
        drawGameController(painter, g, colour);
        break;
    case NewsSymbol::pauseCircle: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(g.rect(0, 0, 1, 1));
        painter.setBrush(second);
        painter.drawRoundedRect(g.rect(0.32, 0.28, 0.12, 0.44), 0.04 * u, 0.04 * u);
        painter.drawRoundedRect(g.rect(0.56, 0.28, 0.12, 0.44), 0.04 * u, 0.04 * u);
        break;
    }
    case NewsSymbol::hat:
        drawHat(painter, g, colour);
        break;
    case NewsSymbol::smile:
        drawSmile(painter, g, colour);
        break;
    case NewsSymbol::hand:
        drawHand(painter, g, colour);
        break;
    case NewsSymbol::shirt:
        drawShirt(painter, g, colour);
        break;
    case NewsSymbol::message:
        drawMessage(painter, g, colour);
        break;
    case NewsSymbol::musicNote:
        drawMusicNote(painter, g, colour);
        break;
    case NewsSymbol::camera:
        drawCamera(painter, g, colour);
        break;
    case NewsSymbol::document:
        drawDocument(painter, g, colour);
        break;
    case NewsSymbol::aspectRatio:
        drawAspectRatio(painter, g, colour);
        break;
    case NewsSymbol::chevronDown:
        drawChevron(painter, g, colour, true);
        break;
    case NewsSymbol::chevronRight:
        drawChevron(painter, g, colour, false);
        break;
    case NewsSymbol::battery: {
        // An outlined cell three quarters full, its nub on the right.
        const double line = 0.09 * u;
        painter.setPen(QPen(colour, line));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(
            g.rect(0.02, 0.05, 0.86, 0.9).adjusted(line / 2, line / 2, -line / 2, -line / 2), 0.22 * u, 0.22 * u);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(g.rect(0.11, 0.24, 0.5, 0.52), 0.1 * u, 0.1 * u);
        painter.drawRoundedRect(g.rect(0.91, 0.33, 0.08, 0.34), 0.04 * u, 0.04 * u);
        break;
    }
    case NewsSymbol::wifi:
        drawWifi(painter, g, colour);
        break;
    case NewsSymbol::toggles:
        drawToggles(painter, g, colour);
        break;
    case NewsSymbol::snowflake:
        drawSnowflake(painter, own, colour);
        break;
    }
    painter.restore();
}

void drawSymbolAt(
    QPainter& painter, NewsSymbol symbol, QPointF centre, double size, const QColor& colour, const QColor& second)
{
    const QSizeF box = symbolSize(symbol, size);
    drawSymbol(painter, symbol,
        QRectF(centre.x() - box.width() / 2, centre.y() - box.height() / 2, box.width(), box.height()), colour, second);
}

} // namespace nivola::news
