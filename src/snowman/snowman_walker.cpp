#include "snowman/snowman_walker.h"

#include "core/random_source.h"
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

} // namespace

SnowmanWalker::SnowmanWalker(Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_ticker(clock, [this](double seconds) { return step(seconds); })
    , m_puppet(RandomSource::system())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    m_tree.root().setBounds(QRectF(0, 0, 0, 0));
    m_puppet.adoptInto(m_tree.root());
    step(0);
}

SnowmanWalker::~SnowmanWalker() = default;

void SnowmanWalker::setGoal(double fromRight)
{
    m_goal = fromRight;
}

void SnowmanWalker::hop()
{
    m_hopAt = m_clock;
}

bool SnowmanWalker::step(double seconds)
{
    const double dt = std::min(longestStep, seconds);
    m_clock += dt;

    const double gap = m_goal - m_fromRight;
    const double move = std::clamp(gap, -speed * dt, speed * dt);
    m_fromRight += move;
    m_walked += std::abs(move);
    const bool moving = std::abs(gap) > standing;

    const double sinceHop = m_clock - m_hopAt;
    const double hopLift = sinceHop < hopTime ? hopHeight * std::sin(std::numbers::pi * sinceHop / hopTime) : 0;
    m_pose = poseNow(moving, hopLift);
    m_puppet.pose(m_pose);
    repaintChanges();
    return true;
}

Pose SnowmanWalker::poseNow(bool moving, double hopLift) const
{
    Pose pose;
    pose.x = width() - m_fromRight;
    pose.way = m_goal == gone ? 1 : -1; // into the panel while coming or standing, out when leaving
    pose.squash = 1 + breathDepth * std::sin(breathPace * m_clock);
    pose.face = std::fmod(m_clock, blinkEvery) < blinkTime ? Pose::Face::blink : Pose::Face::normal;
    double bob = 0;
    if (moving) {
        const double s = std::sin(m_walked / stride);
        pose.front = -armRest + armSwing * s;
        pose.back = armRest + armSwing * s;
        bob = bobHeight * std::abs(s);
        pose.lean = walkLean * s;
    } else if (std::fmod(m_clock, waveEvery) < waveTime) {
        pose.front = waveReach * std::sin(wavePace * m_clock) + waveRaise;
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
    step(0); // x is counted from the right edge
    m_tree.takeChanges();
    QPainter painter(&m_picture);
    m_tree.paint(painter, QRegion(rect()));
    update();
}

void SnowmanWalker::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_ticker.wake();
}

void SnowmanWalker::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_ticker.stop();
}

} // namespace nivola::snowman
