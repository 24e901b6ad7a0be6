#include "snowman/snowman_walker.h"

#include "kit/opaque_region.h"

#include "core/random_source.h"
#include "platform/clock.h"
#include "snowman/layer.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace nivola::snowman {

namespace {

constexpr double standing = 0.5; // within this of its goal the snowman stands
constexpr double hopTime = 0.3;
constexpr double hopHeight = 12;
constexpr double breathDepth = 0.015;
constexpr double breathPace = 3;
constexpr double blinkEvery = 2.7;
constexpr double blinkTime = 0.11;
constexpr double stride = 176.0 / 29; // one gait cycle every 2π of these
constexpr double armRest = 2.15;
constexpr double armSwing = 0.35;
constexpr double bobHeight = 3.5 * SnowmanFightPuppet::scale;
constexpr double walkLean = 0.14;
constexpr double waveEvery = 4.5;
constexpr double waveTime = 1.6;
constexpr double waveReach = 0.4;
constexpr double wavePace = 14;
constexpr double waveRaise = -0.7;
// How far the figure's measures reach, in points: its height above the floor and an arm's length,
// which a squash, a lean or an arm's turn moves by their fraction or angle.
constexpr double figureHeight = 58.5 * SnowmanFightPuppet::scale;
constexpr double armLength = 22 * SnowmanFightPuppet::scale;
// A rest looks this far ahead at most; a blink comes sooner.
constexpr int longestRest = 3 * 60;

bool samePixel(double a, double b, double reach, double scale)
{
    return std::lround(a * reach * scale) == std::lround(b * reach * scale);
}

// `next` where it moves by a device pixel or more from `shown`, else what `shown` has: so what
// moved less stays as it is drawn.
Pose merged(const Pose& next, const Pose& shown, double scale)
{
    Pose pose = next;
    const auto keep = [scale](double& value, double was, double reach) {
        if (samePixel(value, was, reach, scale))
            value = was;
    };
    keep(pose.x, shown.x, 1);
    keep(pose.lift, shown.lift, 1);
    keep(pose.squash, shown.squash, figureHeight);
    keep(pose.lean, shown.lean, figureHeight);
    keep(pose.front, shown.front, armLength);
    keep(pose.back, shown.back, armLength);
    return pose;
}

bool looksAlike(const Pose& a, const Pose& b)
{
    return a.x == b.x && a.lift == b.lift && a.squash == b.squash && a.lean == b.lean && a.front == b.front
        && a.back == b.back && a.way == b.way && a.face == b.face;
}

} // namespace

SnowmanWalker::SnowmanWalker(Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_time(clock)
    , m_ticker(clock, [this](double seconds) { return step(seconds); })
    , m_puppet(RandomSource::system())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    m_tree.root().setBounds(QRectF(0, 0, 0, 0));
    m_puppet.adoptInto(m_tree.root());
    advance(0, true);
}

SnowmanWalker::~SnowmanWalker() = default;

void SnowmanWalker::setGoal(double fromRight)
{
    rouse();
    m_goal = fromRight;
}

void SnowmanWalker::hop()
{
    rouse();
    m_hopAt = m_clock;
}

bool SnowmanWalker::step(double seconds)
{
    advance(std::min(longestStep, seconds));
    return !rest();
}

void SnowmanWalker::advance(double dt, bool whole)
{
    m_clock += dt;

    const double gap = m_goal - m_fromRight;
    const double move = std::clamp(gap, -speed * dt, speed * dt);
    // On the goal exactly once it is within a step, so a standing snowman knows it stands.
    m_fromRight = move == gap ? m_goal : m_fromRight + move;
    m_walked += std::abs(move);
    const bool moving = std::abs(gap) > standing;

    const double sinceHop = m_clock - m_hopAt;
    const double hopLift = sinceHop < hopTime ? hopHeight * std::sin(std::numbers::pi * sinceHop / hopTime) : 0;
    m_pose = poseAt(m_clock, moving, hopLift);
    show(m_pose, whole);
}

void SnowmanWalker::show(const Pose& pose, bool whole)
{
    const Pose next = whole ? pose : merged(pose, m_shown, devicePixelRatioF());
    if (!whole && looksAlike(next, m_shown))
        return;
    m_shown = next;
    m_puppet.pose(m_shown);
    repaintChanges();
}

bool SnowmanWalker::rest()
{
    const bool standing = m_fromRight == m_goal && m_clock - m_hopAt >= hopTime;
    if (!standing || !isVisible())
        return false;
    const double scale = devicePixelRatioF();
    int frames = 1;
    while (frames < longestRest
        && looksAlike(merged(poseAt(m_clock + frames * AnimationTicker::interval, false, 0), m_shown, scale), m_shown))
        ++frames;
    // The frame before the change wakes the ticker, whose next frame draws it.
    if (frames <= 1)
        return false;
    m_restFrom = m_time.now();
    m_restFor = (frames - 1) * AnimationTicker::interval;
    m_resting = true;
    m_rest = m_time.start(m_restFor, Clock::Repeat::once, [this] { rouse(); });
    return true;
}

void SnowmanWalker::rouse()
{
    if (!m_resting)
        return;
    m_resting = false;
    m_rest->stop();
    advance(std::clamp(m_time.now() - m_restFrom, 0.0, m_restFor + longestStep));
    if (isVisible())
        m_ticker.wake();
}

Pose SnowmanWalker::poseAt(double clock, bool moving, double hopLift) const
{
    Pose pose;
    pose.x = width() - m_fromRight;
    pose.way = m_goal == gone ? 1 : -1; // into the panel while coming or standing, out when leaving
    pose.squash = 1 + breathDepth * std::sin(breathPace * clock);
    pose.face = std::fmod(clock, blinkEvery) < blinkTime ? Pose::Face::blink : Pose::Face::normal;
    double bob = 0;
    if (moving) {
        const double s = std::sin(m_walked / stride);
        pose.front = -armRest + armSwing * s;
        pose.back = armRest + armSwing * s;
        bob = bobHeight * std::abs(s);
        pose.lean = walkLean * s;
    } else if (std::fmod(clock, waveEvery) < waveTime) {
        pose.front = waveReach * std::sin(wavePace * clock) + waveRaise;
        pose.back = armRest;
        pose.face = Pose::Face::happy;
    } else {
        pose.front = -armRest;
        pose.back = armRest;
    }
    pose.lift = hopLift + bob;
    return pose;
}

void SnowmanWalker::repaintChanges()
{
    const QRegion changed = m_tree.takeChanges();
    if (changed.isEmpty() || m_picture.isNull())
        return;
    QPainter painter(&m_picture);
    m_tree.paint(painter, changed);
    update(changed);
    Q_EMIT redrawn();
}

QRegion SnowmanWalker::drawn() const
{
    return opaqueRegion(m_picture);
}

void SnowmanWalker::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawImage(QPointF(0, 0), m_picture);
}

void SnowmanWalker::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_tree.root().setBounds(QRectF(0, 0, width(), height()));
    m_picture = QImage(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    m_picture.setDevicePixelRatio(devicePixelRatioF());
    m_picture.fill(Qt::transparent);
    advance(0, true); // x is counted from the right edge
    m_tree.takeChanges();
    QPainter painter(&m_picture);
    m_tree.paint(painter, QRegion(rect()));
    update();
    Q_EMIT redrawn();
}

void SnowmanWalker::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_ticker.wake();
}

void SnowmanWalker::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    rouse();
    m_ticker.stop();
}

} // namespace nivola::snowman
