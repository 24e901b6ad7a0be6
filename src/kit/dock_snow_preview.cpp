/*
 * Paints a looping scene as a function of time alone: the helpers in dock_snow turn a moment into
 * rectangles, opacities and a path, and paintEvent draws them back to front. Visibility drives the
 * loop: when the window comes into view the ticker is woken to ask for repaints, and when it goes
 * out of view the ticker stops. Ticks carry no state, since paintEvent reads the clock itself.
 */
#include "kit/dock_snow_preview.h"

#include "core/language_choice.h"
#include "kit/kit_colours.h"
#include "kit/layer.h"
#include "kit/window_visibility.h"
#include "platform/clock.h"
#include "texts/strings.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace nivola::kit {

namespace dock_snow {

namespace {

constexpr double pi = std::numbers::pi;
constexpr double fullAt = 0.8; // of the loop: the cap has grown fully
constexpr double fadeFrom = 0.9; // of the loop: the cap starts to fade
constexpr double capFullOpacity = 0.95;
constexpr double capMostHeight = 0.13; // of the picture's height
constexpr int capPoints = 25;
constexpr double capInset = 3; // points in from the Dock's ends
constexpr double iconSide = 0.66; // of the Dock's height
constexpr double seedStep = 12.9898;

double fraction(double value)
{
    // Floor rather than truncation keeps negative input in range too: -0.25 gives 0.75.
    return value - std::floor(value);
}

} // namespace

QRectF dockRect(const QSizeF& size)
{
    return {0.1 * size.width(), 0.62 * size.height(), 0.8 * size.width(), 0.28 * size.height()};
}

double loopPhase(double t, double cycle)
{
    return fraction(t / cycle);
}

double capGrowth(double phase)
{
    return std::min(1.0, phase / fullAt);
}

double capOpacity(double phase)
{
    if (phase <= fadeFrom)
        return capFullOpacity;
    // Falls in a straight line to 0 at the loop's end: phase 0.95 is halfway, so 0.475.
    return capFullOpacity * (1.0 - (phase - fadeFrom) / (1.0 - fadeFrom));
}

double capHeight(double u, double growth, double pictureHeight)
{
    // The lumps swing between 0.1 and 1, so the cap never dips below its base. The sine in the
    // next line brings both ends to zero, and its small power makes them rise steeply. Keep `u`
    // within 0 to 1: beyond it that sine turns negative and the power is not a number.
    const double lumps = 0.45 * std::sin(5.0 * pi * u + 0.7) + 0.55;
    return lumps * capMostHeight * pictureHeight * growth * std::pow(std::sin(pi * u), 0.35);
}

QPainterPath capPath(const QRectF& dock, double growth, double pictureHeight)
{
    // The base lies 1 point below the Dock's top and the underside 3 points below, so even at
    // growth 0 a strip 2 points deep remains.
    QPainterPath path(QPointF(dock.left() + capInset, dock.top() + 1));
    for (int k = 0; k < capPoints; ++k) {
        const double u = double(k) / (capPoints - 1);
        path.lineTo(dock.left() + capInset + (dock.width() - 2 * capInset) * u,
            dock.top() + 1 - capHeight(u, growth, pictureHeight));
    }
    path.lineTo(dock.right() - capInset, dock.top() + capInset);
    path.lineTo(dock.left() + capInset, dock.top() + capInset);
    path.closeSubpath();
    return path;
}

std::vector<QRectF> iconRects(int count, const QRectF& dock)
{
    std::vector<QRectF> rects;
    if (count <= 0)
        return rects;
    const double side = iconSide * dock.height();
    // One more gap than icons, for both ends. In a Dock 102.4 by 20.16, five icons of side 13.3
    // leave 35.9, so gaps of about 6.
    const double gap = (dock.width() - count * side) / (count + 1);
    for (int j = 0; j < count; ++j)
        rects.emplace_back(dock.left() + gap + j * (side + gap), dock.center().y() - side / 2, side, side);
    return rects;
}

Flake flake(int i, double t, const QSizeF& size, const QRectF& dock)
{
    const double e = seedStep * i;
    const double x = size.width() * (0.5 * std::sin(e) + 0.5) + 3.0 * std::sin(1.3 * t + e);
    const double radius = 1.2 + 1.2 * (0.5 * std::sin(3.1 * e) + 0.5);
    const double speed = 0.25 + 0.25 * (0.5 * std::cos(1.7 * e) + 0.5);
    // Each index starts at its own height and takes 2 to 4 seconds a fall, then wraps to the top.
    // This runs on `t` itself, so the flakes do not restart with the cap's loop.
    const double fall = fraction(0.137 * i + speed * t);
    return {QPointF(x, fall * dock.top()), radius};
}

} // namespace dock_snow

namespace {

const QList<QColor> defaultIcons{QColor::fromRgbF(0.24f, 0.56f, 1.0f), QColor::fromRgbF(1.0f, 0.62f, 0.2f),
    QColor::fromRgbF(0.2f, 0.78f, 0.45f), QColor::fromRgbF(1.0f, 0.32f, 0.42f), QColor::fromRgbF(0.62f, 0.4f, 1.0f)};
const QColor skyTop = QColor::fromRgbF(0.12f, 0.16f, 0.32f);
const QColor skyBottom = QColor::fromRgbF(0.24f, 0.24f, 0.45f);
constexpr double backgroundRadius = 10;
constexpr double previewFlakeOpacity = 0.9;
constexpr double dockFillOpacity = 0.22;
constexpr double dockStrokeOpacity = 0.3;
constexpr double dockStrokeWidth = 0.8;
constexpr double dockRadius = 0.3; // of the Dock's height
constexpr double iconRadius = 0.24; // of the icon's side

} // namespace

DockSnowPreview::DockSnowPreview(Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_clock(clock)
    , m_icons(defaultIcons)
    , m_ticker(clock,
          [this](double) {
              update();
              return m_visible;
          })
    , m_visibility(new WindowVisibility(*this))
{
    // paintEvent draws to these same constants, not to the widget's size, so the two must agree.
    setFixedSize(int(dock_snow::width), int(dock_snow::height));
    setAccessibleName(strings(currentLanguage()).helpers.dockSnowLabel);
    connect(m_visibility, &WindowVisibility::changed, this, [this](bool visible) {
        // Set before the ticker wakes, because its callback returns this flag. Until the first
        // such signal, painting shows time 0.
        m_visible = visible;
        if (visible) {
            m_ticker.wake();
            update();
        } else {
            m_ticker.stop();
        }
    });
}

void DockSnowPreview::setIcons(QList<QColor> icons)
{
    m_icons = std::move(icons);
    update();
}

void DockSnowPreview::paintEvent(QPaintEvent*)
{
    using namespace dock_snow;
    // A hidden window keeps its last picture.
    if (m_visible)
        m_shownTime = m_clock.now();
    const double t = m_shownTime;
    const QSizeF size(dock_snow::width, dock_snow::height);
    const QRectF dock = dockRect(size);
    const double phase = loopPhase(t, m_cycle);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, skyTop);
    sky.setColorAt(1, skyBottom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(sky);
    painter.drawRoundedRect(QRectF(QPointF(), size), backgroundRadius, backgroundRadius);

    // Drawn before the Dock, so the part of a flake that dips below its top edge shows through the
    // translucent fill.
    painter.setBrush(white(previewFlakeOpacity));
    for (int i = 0; i < flakeCount; ++i) {
        const Flake f = flake(i, t, size, dock);
        painter.drawEllipse(f.centre, f.radius, f.radius);
    }

    const double radius = dockRadius * dock.height();
    painter.setBrush(white(dockFillOpacity));
    painter.drawRoundedRect(dock, radius, radius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(white(dockStrokeOpacity), dockStrokeWidth));
    painter.drawRoundedRect(dock, radius, radius);

    // Drops the Dock's outline pen, which would otherwise edge the icons and the cap.
    painter.setPen(Qt::NoPen);
    const std::vector<QRectF> icons = iconRects(int(m_icons.size()), dock);
    for (std::size_t j = 0; j < icons.size(); ++j) {
        painter.setBrush(m_icons.at(qsizetype(j)));
        const double corner = iconRadius * icons[j].width();
        painter.drawRoundedRect(icons[j], corner, corner);
    }

    painter.setBrush(white(capOpacity(phase)));
    painter.drawPath(capPath(dock, capGrowth(phase), size.height()));
}

} // namespace nivola::kit
