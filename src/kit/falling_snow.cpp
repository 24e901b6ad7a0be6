#include "kit/falling_snow.h"

#include "kit/figure/alpha_blur.h"
#include "kit/figure/rgb.h"
#include "kit/layer.h"
#include "kit/window_visibility.h"
#include "platform/clock.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <cmath>
#include <numbers>

namespace nivola::kit {

namespace {

constexpr double sway = 10; // pt
constexpr double swayPace = 0.5;
constexpr double slowest = 12; // pt/s
constexpr double fallSpread = 22;
constexpr double wrapRoom = 10; // the flakes wrap this far beyond the edges, half each side
constexpr double smallestRadius = 1;
constexpr double radiusSpread = 2.2;
constexpr double faintest = 0.55;
constexpr double glowRadius = 1.5; // pt

// A value from 0 up to 1 that hashes the whole number k.
double hashed(int k)
{
    const double v = 43758.5453 * std::sin(12.9898 * k);
    return v - std::floor(v);
}

double flakeRadius(int i)
{
    return smallestRadius + radiusSpread * hashed(6 + 13 * i - 4);
}

double flakeOpacity(int i)
{
    return faintest + (1 - faintest) * hashed(6 + 13 * i);
}

// A flake of `radius` points and `opacity` over its faint blue glow (its coverage blurred), at
// `scale` pixels a point, centred in the picture: flakes stand on whole pixels, so one picture
// serves every frame.
QImage spriteOf(double radius, double opacity, double scale)
{
    const AlphaBlur blur(glowRadius / 2 * scale);
    const int side = 2 * (int(std::ceil(radius * scale)) + blur.reach() + 1);
    QImage coverage(side, side, QImage::Format_ARGB32_Premultiplied);
    coverage.fill(Qt::transparent);
    {
        QPainter painter(&coverage);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.setOpacity(opacity);
        painter.drawEllipse(QPointF(side, side) / 2, radius * scale, radius * scale);
    }
    QImage sprite = blurredCoverage(coverage, blur, rgb(0.1, 0.3, 0.7, 0.25));
    {
        QPainter painter(&sprite);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.setOpacity(opacity);
        painter.drawEllipse(QPointF(side, side) / 2, radius * scale, radius * scale);
    }
    sprite.setDevicePixelRatio(scale);
    return sprite;
}

} // namespace

FallingSnow::FallingSnow(int count, Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_clock(clock)
    , m_visibility(new WindowVisibility(*this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    for (int i = 0; i < count; ++i) {
        const int k = 6 + 13 * i;
        m_paths.push_back({hashed(k - 2), 6.3 * hashed(k - 1), hashed(k - 3), slowest + fallSpread * hashed(k - 5),
            flakeRadius(i), flakeOpacity(i)});
    }
    connect(m_visibility, &WindowVisibility::changed, this, &FallingSnow::setRunning);
}

FallingSnow::~FallingSnow() = default;

bool FallingSnow::running() const
{
    return m_timer && m_timer->isActive();
}

void FallingSnow::setRunning(bool run)
{
    if (run == running())
        return;
    if (run) {
        // Frames read the media clock, set to the wall clock once: the wall clock in local time
        // costs a look at the time zone every frame.
        m_wallOffset = wallSeconds() - m_clock.now();
        m_timer = m_clock.start(frameInterval, Clock::Repeat::repeating, [this] { step(); });
        m_frameTime.reset();
        update(); // from where the time puts the flakes now
    } else {
        m_timer.reset();
    }
}

double FallingSnow::wallSeconds() const
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return double(reference.msecsTo(m_clock.wallNow())) / 1000;
}

FallingSnow::Flake FallingSnow::flake(int i, QSizeF size, double t, double scale) const
{
    const Path& path = m_paths[std::size_t(i)];
    const double x = path.across * size.width() + sway * std::sin(path.swayPhase + swayAngle(t));
    const double y = std::fmod(path.down * size.height() + path.pace * t, size.height() + wrapRoom) - wrapRoom / 2;
    // On whole pixels: a flake that has not moved a pixel needs no repaint.
    return {{std::round(x * scale) / scale, std::round(y * scale) / scale}, path.radius, path.opacity};
}

double FallingSnow::swayAngle(double t)
{
    // The wall clock's seconds make an angle of tens of millions of turns, whose sine costs many
    // times more than bringing it back within one turn first.
    return std::fmod(swayPace * t, 2 * std::numbers::pi);
}

const std::vector<QImage>& FallingSnow::sprites(double scale)
{
    if (m_spriteScale != scale || m_sprites.size() != m_paths.size()) {
        m_sprites.clear();
        for (const Path& path : m_paths)
            m_sprites.push_back(spriteOf(path.radius, path.opacity, scale));
        m_spriteScale = scale;
    }
    return m_sprites;
}

QRect FallingSnow::cover(int i, const Flake& flake, double scale) const
{
    // The glow reaches furthest; before the sprites are made, a generous square.
    const double half = m_spriteScale == scale && std::size_t(i) < m_sprites.size()
        ? m_sprites[std::size_t(i)].width() / (2 * scale)
        : flake.radius + 4 * glowRadius;
    return QRectF(flake.centre - QPointF(half, half), QSizeF(2 * half, 2 * half))
        .toAlignedRect()
        .adjusted(-1, -1, 1, 1);
}

void FallingSnow::drawFlake(QPainter& painter, int i, const Flake& flake, double scale)
{
    const QImage& sprite = sprites(scale)[std::size_t(i)];
    painter.drawImage(flake.centre - QPointF(sprite.width(), sprite.height()) / (2 * scale), sprite);
}

const QImage& FallingSnow::picture(QSizeF size, double scale, double t)
{
    const QSize pixels(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)));
    // The picture is kept across calls while the size stays.
    if (m_picture.size() != pixels)
        m_picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_picture.setDevicePixelRatio(scale);
    m_picture.fill(Qt::transparent);
    if (m_paths.empty() || pixels.isEmpty())
        return m_picture;
    QPainter painter(&m_picture);
    for (int i = 0; i < flakeCount(); ++i)
        drawFlake(painter, i, flake(i, size, t, scale), scale);
    return m_picture;
}

void FallingSnow::step()
{
    const double t = m_clock.now() + m_wallOffset;
    m_frameTime = t;
    const double scale = devicePixelRatioF();
    if (m_drawn.size() != m_paths.size()) {
        update();
        return;
    }
    // Only where a flake moved: from where it is drawn to where it is now, one rectangle a flake
    // (a flake moves a pixel or two a frame), so that few pieces go to the screen.
    QRegion moved;
    for (int i = 0; i < flakeCount(); ++i) {
        const Flake now = flake(i, size(), t, scale);
        const QPointF drawn = m_drawn[std::size_t(i)];
        if (now.centre == drawn)
            continue;
        moved += cover(i, now, scale).united(cover(i, {drawn, now.radius, now.opacity}, scale));
    }
    if (!moved.isEmpty())
        update(moved);
}

void FallingSnow::paintEvent(QPaintEvent* event)
{
    // The time the frame was asked for: reading the wall clock again costs more than a flake.
    m_shownTime = m_frameTime ? *m_frameTime : wallSeconds();
    const double scale = devicePixelRatioF();
    QPainter painter(this);
    m_drawn.resize(m_paths.size());
    for (int i = 0; i < flakeCount(); ++i) {
        const Flake shown = flake(i, size(), m_shownTime, scale);
        m_drawn[std::size_t(i)] = shown.centre;
        if (event->region().intersects(cover(i, shown, scale)))
            drawFlake(painter, i, shown, scale);
    }
}

void FallingSnow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    update();
}

} // namespace nivola::kit
