/*
 * Decides whether a gift is due and moves it over the desktop under gravity. Each step() advances
 * the fall and returns the frame to show, while press(), drag() and release() work on the same
 * position, `held` and flags. While `held` is set the fall pauses; release() clears it, so a
 * dragged gift falls from where it was left and a clicked one opens. Opening is final: from then
 * on step() returns a hidden frame and the pointer calls return early.
 */
#include "visitors/gift/gift.h"

#include "core/usage_events.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "visitors/layer.h"

#include <QLineF>
#include <cmath>

namespace nivola::visitors {

using namespace Qt::StringLiterals;

namespace {

constexpr double shakeEvery = 4;
constexpr double shakeFor = 0.6;
constexpr double shakeAngle = 0.12;
constexpr double dockSink = 2; // a gift sits a little into the dock's shelf
constexpr double groundLift = 2;

} // namespace

QString Gift::name(Look look)
{
    switch (look) {
    case Look::gift:
        return u"gift"_s;
    case Look::letter:
        return u"letter"_s;
    case Look::item:
        return u"item gift"_s;
    }
    return u"gift"_s;
}

bool Gift::isDue(const Defaults& defaults, const Clock& clock)
{
    const auto left = defaults.date(u"lastGift");
    // The stored moment is turned into local time first, so the day changes at local midnight; a
    // date after today counts as due too.
    return !left || !left->isValid() || left->toLocalTime().date() != clock.wallNow().date();
}

Gift::Gift(Look kind, QPointF base, UsageEvents& events)
    : look(kind)
    , x(base.x())
    , bottom(base.y())
    , m_events(events)
{
}

Gift::Frame Gift::step(const std::vector<VisitScreen>& screens, double t, double dt)
{
    Frame frame;
    if (screens.empty() || m_open) {
        frame.origin = {x - size / 2, bottom};
        return frame;
    }
    const VisitScreen* screen = &screens.front();
    for (const VisitScreen& each : screens) {
        if (each.frame.left() <= x && x <= each.frame.right()) {
            screen = &each;
            break;
        }
    }
    if (!held && (x < screen->frame.left() || x > screen->frame.right()))
        x = screen->frame.center().x();
    double floor = screen->frame.y() + groundLift;
    if (screen->dock && screen->dock->minX <= x && x <= screen->dock->maxX)
        floor = screen->dock->top - dockSink;
    if (!held) {
        fall -= gravity * dt;
        bottom += dt * fall;
        if (floor >= bottom) {
            bottom = floor;
            // A landing faster than 120 rebounds at 0.3 of its speed: 600 gives about 180, then
            // 54, and the landing after that is slow enough to stop.
            fall = fall < -restSpeed ? -bounce * fall : 0;
        }
        const double m = std::fmod(t, shakeEvery);
        // The swing's limit shrinks from 0.12 radians to 0 over the first 0.6 s of every 4 s; at m
        // = 0.3 it is 0.06.
        if (m < shakeFor)
            frame.angle = shakeAngle * (1 - m / shakeFor) * std::sin(30 * m);
    }
    frame.origin = {x - size / 2, bottom};
    frame.shown = screen->shown;
    frame.halo = 0.55 + 0.35 * std::sin(2.5 * t);
    return frame;
}

void Gift::press(QPointF pointer)
{
    if (m_open)
        return;
    m_pressedAt = pointer;
    m_dragging = false;
    // Keeping this offset lets the gift follow the pointer without its base jumping to it.
    held = QPointF(x, bottom) - pointer;
}

void Gift::drag(QPointF pointer)
{
    if (!m_pressedAt || m_open)
        return;
    if (!m_dragging && QLineF(*m_pressedAt, pointer).length() > dragStart)
        m_dragging = true;
    if (m_dragging && held) {
        x = pointer.x() + held->x();
        bottom = pointer.y() + held->y();
    }
}

void Gift::release()
{
    if (!m_pressedAt || m_open)
        return;
    m_pressedAt.reset();
    if (m_dragging) {
        m_dragging = false;
        if (held)
            m_events.capture(name(look) + u" moved"_s);
        held.reset();
        fall = 0;
        return;
    }
    held.reset();
    fall = 0;
    // Set before `opened` runs, so a callback that comes back to this gift finds it open already.
    m_open = true;
    m_events.capture(name(look) + u" opened"_s);
    if (opened)
        opened({x, bottom + openLift});
}

} // namespace nivola::visitors
