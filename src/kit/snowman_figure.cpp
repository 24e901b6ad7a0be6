/*
 * Draws a snowman in code, sized by one height, and caches it as an image. picture() draws the
 * figure in device pixels, makes a blurred shadow from its coverage and lays the figure over that;
 * paintEvent() keeps the result until the device pixel ratio changes. In the drawing helpers `s`
 * is the figure's height and y runs downward. The cap rises above y = 0, so the image is taller
 * than the figure by capRoom.
 */
#include "kit/snowman_figure.h"

#include "kit/figure/alpha_blur.h"
#include "kit/figure/rgb.h"
#include "kit/layer.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

namespace nivola::kit {

namespace {

// Every length is a share of the figure's height.
constexpr double widthShare = 0.8;
constexpr double headSide = 0.26;
constexpr double middleSide = 0.34;
constexpr double bottomSide = 0.46;
constexpr double overlap = 0.06; // the balls sink into each other
constexpr double armLength = 0.26;
constexpr double armThickness = 0.022;
constexpr double thinnestArm = 1.5; // pt
constexpr double armTilt = 28; // degrees
constexpr double wavingTilt = 48;
constexpr double shadowBlur = 0.06;
constexpr double shadowDrop = 0.03;
constexpr double capRoom = 0.1; // the cap and its pompom reach this far above the figure's height

const QColor snowOutline = rgb(0.8, 0.86, 0.95);
const QColor systemPink = rgb(1.0, 0.18, 0.33);

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

void drawBall(QPainter& painter, QPointF centre, double d, double s)
{
    const QRectF box(centre - QPointF(d / 2, d / 2), QSizeF(d, d));
    QLinearGradient shade(box.topLeft(), box.bottomRight());
    shade.setColorAt(0, rgb(1, 1, 1));
    shade.setColorAt(1, rgb(0.9, 0.93, 0.98));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawEllipse(box);
    // At least 1 thick: a figure 150 high gets 1.8, one 60 high would get 0.72. The outline moves
    // in by half its width to stay inside the ball.
    const double line = std::max(1.0, 0.012 * s);
    painter.setPen(QPen(snowOutline, line));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(box.adjusted(line / 2, line / 2, -line / 2, -line / 2));
}

void disc(QPainter& painter, QPointF centre, double diameter, const QColor& colour)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(centre, diameter / 2, diameter / 2);
}

// A rectangle with its top corners rounded by `top` and its bottom ones by `bottom`, each no
// more than half the shorter side.
QPainterPath cap(const QRectF& box, double top, double bottom)
{
    const double most = std::min(box.width(), box.height()) / 2;
    // The hat asks for a top radius of 0.12 s on a box 0.085 s high, so it is held to 0.0425 s;
    // its bottom radius of 0.02 s passes unchanged.
    top = std::min(top, most);
    bottom = std::min(bottom, most);
    QPainterPath path;
    path.moveTo(box.left(), box.top() + top);
    // Negative sweeps turn clockwise. arcTo() joins each arc to the one before with a straight
    // line, which draws the sides.
    path.arcTo(QRectF(box.left(), box.top(), 2 * top, 2 * top), 180, -90);
    path.arcTo(QRectF(box.right() - 2 * top, box.top(), 2 * top, 2 * top), 90, -90);
    path.arcTo(QRectF(box.right() - 2 * bottom, box.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 0, -90);
    path.arcTo(QRectF(box.left(), box.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 270, -90);
    path.closeSubpath();
    return path;
}

// A capsule of `length` × `thickness` centred at `centre`, turned clockwise by `degrees`.
void arm(QPainter& painter, QPointF centre, double length, double thickness, double degrees, const QColor& colour)
{
    painter.save();
    painter.translate(centre);
    // With y downward a positive angle turns clockwise, which raises the left end.
    painter.rotate(degrees);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(-length / 2, -thickness / 2, length, thickness), thickness / 2, thickness / 2);
    painter.restore();
}

void drawHead(QPainter& painter, QPointF head, double s, const QColor& hat)
{
    // The ball goes first and the rest is painted over it. Paired features stand (gap + diameter)
    // / 2 from the middle, so the eyes, 0.032 s across, leave 0.06 s between them.
    drawBall(painter, head, headSide * s, s);
    // The eyes, the carrot pointing right and the cheeks.
    for (const double side : {-1.0, 1.0})
        disc(painter, head + QPointF(side * (0.06 + 0.032) / 2 * s, -0.015 * s), 0.032 * s, rgb(0, 0, 0, 0.85));
    const QRectF nose(head + QPointF(0.045 * s - 0.045 * s, 0.02 * s - 0.016 * s), QSizeF(0.09 * s, 0.032 * s));
    QPainterPath carrot;
    carrot.moveTo(nose.topLeft());
    carrot.lineTo(nose.right(), nose.center().y());
    carrot.lineTo(nose.bottomLeft());
    carrot.closeSubpath();
    painter.fillPath(carrot, rgb(1.0, 0.55, 0.15));
    for (const double side : {-1.0, 1.0})
        disc(painter, head + QPointF(side * (0.12 + 0.035) / 2 * s, 0.035 * s), 0.035 * s, withAlpha(systemPink, 0.35));

    // The cap sits on top of the head, its pompom above it.
    const double capTop = head.y() - headSide / 2 * s - 0.065 * s;
    painter.fillPath(cap(QRectF(head.x() - 0.11 * s, capTop, 0.22 * s, 0.085 * s), 0.12 * s, 0.02 * s), hat);
    disc(painter, {head.x(), capTop - 0.03 * s + 0.0275 * s}, 0.055 * s, rgb(1, 1, 1));

    // The scarf under the chin: its band, and its end hanging from the right.
    const double scarfTop = head.y() + headSide / 2 * s + 0.06 * s - 0.12 * s;
    const double scarfRight = head.x() + 0.14 * s;
    painter.setPen(Qt::NoPen);
    painter.setBrush(hat);
    painter.drawRoundedRect(QRectF(scarfRight - 0.28 * s, scarfTop, 0.28 * s, 0.05 * s), 0.025 * s, 0.025 * s);
    painter.drawRoundedRect(
        QRectF(scarfRight - 0.05 * s - 0.03 * s, scarfTop + 0.03 * s, 0.05 * s, 0.12 * s), 0.015 * s, 0.015 * s);
}

void drawFigure(QPainter& painter, double s, bool waving, const QColor& hat, const QColor& twig)
{
    const QPointF middle(widthShare / 2 * s, 0.5 * s);
    // Below a height of about 68 the share falls under 1.5 and the minimum takes over.
    const double thickness = std::max(armThickness * s, thinnestArm);
    // The arms come first so that the balls cover their inner ends; a waving arm sits higher and
    // steeper.
    arm(painter, middle + QPointF(-0.25 * s, -0.13 * s), armLength * s, thickness, armTilt, twig);
    if (waving)
        arm(painter, middle + QPointF(0.25 * s, -0.2 * s), armLength * s, thickness, -wavingTilt, twig);
    else
        arm(painter, middle + QPointF(0.25 * s, -0.13 * s), armLength * s, thickness, -armTilt, twig);

    // The column of balls, centred: head, middle and bottom, overlapping.
    const double top = (1 - (headSide + middleSide + bottomSide - 2 * overlap)) / 2 * s;
    const QPointF head(middle.x(), top + headSide / 2 * s);
    const QPointF body(middle.x(), top + (headSide - overlap + middleSide / 2) * s);
    const QPointF base(middle.x(), top + (headSide + middleSide - 2 * overlap + bottomSide / 2) * s);
    // Drawn from the bottom up, so each ball overlaps the one under it.
    drawBall(painter, base, bottomSide * s, s);
    drawBall(painter, body, middleSide * s, s);
    for (const double side : {-1.0, 1.0})
        disc(painter, body + QPointF(0, side * (0.07 + 0.035) / 2 * s + 0.03 * s), 0.035 * s, rgb(0, 0, 0, 0.75));
    drawHead(painter, head, s, hat);
}

// The figure's shadow: its coverage blurred, dropped and tinted.
QImage shadowOf(const QImage& figure, double s, double scale)
{
    // Lengths are in pixels here, hence the factor `scale`: 150 high at scale 2 gives a blur of 9
    // and a drop of 9.
    return blurredCoverage(figure, AlphaBlur(shadowBlur * s / 2 * scale), rgb(0.3, 0.4, 0.6, 0.18),
        int(std::lround(shadowDrop * s * scale)));
}

} // namespace

SnowmanFigure::SnowmanFigure(double size, bool waving, const QColor& hat, const QColor& twig, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
    , m_waving(waving)
    , m_hat(hat)
    , m_twig(twig)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize SnowmanFigure::sizeHint() const
{
    return {int(std::ceil(widthShare * m_size)), int(std::ceil(m_size))};
}

QImage SnowmanFigure::picture(double scale) const
{
    return picture(m_size, m_waving, m_hat, m_twig, scale);
}

QImage SnowmanFigure::picture(double size, bool waving, const QColor& hat, const QColor& twig, double scale)
{
    // The 1e-9 absorbs rounding noise: 1.1 × 100 is slightly above 110 in a double and would
    // otherwise round up to 111.
    const QSize pixels(
        int(std::ceil(widthShare * size * scale - 1e-9)), int(std::ceil((1 + capRoom) * size * scale - 1e-9)));
    QImage figure(pixels, QImage::Format_ARGB32_Premultiplied);
    figure.fill(Qt::transparent);
    {
        // Closed by its block before the shadow is made from the figure.
        QPainter painter(&figure);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        // Makes room for the pompom, whose top is 0.065 s above the figure's own top edge.
        painter.translate(0, capRoom * size);
        drawFigure(painter, size, waving, hat, twig);
    }
    QImage result = shadowOf(figure, size, scale);
    {
        QPainter painter(&result);
        painter.drawImage(0, 0, figure);
    }
    // Set last, so that shadow and figure are laid together pixel for pixel.
    result.setDevicePixelRatio(scale);
    return result;
}

void SnowmanFigure::paintEvent(QPaintEvent*)
{
    const double scale = devicePixelRatioF();
    if (m_painted.isNull() || m_painted.devicePixelRatio() != scale)
        m_painted = picture(scale);
    const QSizeF figure(widthShare * m_size, m_size);
    // Centres the figure without its cap room, so the image starts capRoom × m_size higher.
    const QPointF origin((width() - figure.width()) / 2, (height() - figure.height()) / 2 - capRoom * m_size);
    QPainter painter(this);
    painter.drawImage(origin, m_painted);
}

} // namespace nivola::kit
