/*
 * Carries wishes across the screen, from the wait for a free moment to the sleigh's departure.
 * `start` counts a wish and runs the timer; `tick` waits while the focus is held or, up to a
 * limit, while Santa is out, and then `takeOff` fixes a plan and makes the windows. Later ticks
 * draw the scene for the time since take-off, worked out from the plan alone, so a late frame does
 * not bend the path. `finish` clears the trip and stops the timer or begins the wait for wishes
 * that came meanwhile.
 */
#include "visitors/wishes/wish_trip.h"

#include "core/attention_queue.h"
#include "core/random_source.h"
#include "core/settings_mirrors.h"
#include "core/usage_events.h"
#include "platform/clock.h"
#include "visitors/layer.h"
#include "visitors/santa/santa.h"
#include "visitors/santa/santa_figure.h"
#include "visitors/santa/santa_panel.h"
#include "visitors/visitor_motion.h"
#include "visitors/wishes/wish_stage.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace nivola::visitors {

using namespace Qt::StringLiterals;

namespace {

constexpr double halfWidth = 133; // half the sleigh's figure
constexpr double sackOffset = 108; // the sack from the figure's middle
constexpr double hover = 46; // the sleigh's bottom above the floor at the pick-up
constexpr double approachFrom = 1.2;
constexpr double approachTime = 3.6;
constexpr double pull = 70; // the departure's forward acceleration
constexpr double tan055 = 0.6131052132881357;
constexpr double maxTilt = 0.75;
constexpr int mostSparks = 15;

QPointF rotated(QPointF p, double angle)
{
    return {p.x() * std::cos(angle) - p.y() * std::sin(angle), p.x() * std::sin(angle) + p.y() * std::cos(angle)};
}

} // namespace

WishTrip::Plan WishTrip::Plan::make(bool gentle, const QRectF& frame, const QRectF& visible, std::uint64_t bits)
{
    Plan plan;
    plan.screen = frame;
    plan.gentle = gentle;
    // With y up, `visible.y()` is the lower edge of the free area. If it is 70 on a screen
    // starting at 0, the floor is 69; if it is 0, the floor is 2.
    const bool onDock = visible.y() > frame.y() + 4;
    plan.floor = onDock ? visible.y() - 1 : frame.y() + 2;
    plan.scale = onDock ? Santa::dockScale : 1.0;
    const bool fromRight = (bits >> 17U & 1U) != 0;
    plan.way = fromRight ? -1 : 1;
    // Starts half a figure beyond the edge, just out of sight: on a screen 1440 wide at full
    // scale, at -133 or 1573.
    plan.start = fromRight ? frame.x() + frame.width() + halfWidth * plan.scale : frame.x() - halfWidth * plan.scale;
    plan.x = frame.center().x();
    // The sack trails the sleigh's middle, so the sleigh stops past the centre to bring the sack
    // over the present: from the left on 1440 points, at 828 for a present at 720.
    plan.target = plan.x + sackOffset * plan.way * plan.scale;
    // Chosen so that the cosine descent in `position` is nowhere steeper than 0.55 radians, whose
    // tangent is `tan055`. A span of 961 gives about 338, under the cap of 360 on a screen 900
    // high.
    plan.rise
        = std::min(0.9 * std::abs(plan.target - plan.start) * 2 * tan055 / std::numbers::pi, 0.4 * frame.height());
    // 12.96 is 3.6 squared: at this acceleration the sleigh's bottom is 40 points above the
    // screen's top 3.6 seconds after the pick-up. A height of 900 and a floor of 2 give about 138.
    plan.climb = (frame.y() + frame.height() - (plan.floor + hover) + 40) * 2 / 12.96;
    return plan;
}

QPointF WishTrip::Plan::position(double t) const
{
    const double hoverY = floor + hover;
    if (gentle)
        return {target, hoverY};
    const double span = std::abs(target - start);
    if (t < grabAt) {
        const double e = std::clamp((t - approachFrom) / approachTime, 0.0, 1.0);
        // Starts at 1.75 times the mean speed and ends at a quarter of it; halfway through the
        // time, about 0.69 of the way is done.
        const double along = start + (e + 0.75 * e * (1 - e)) * (target - start);
        const double d = std::abs(target - along);
        const double far = 0.9 * span;
        // Level for the first tenth of the way, then down along half a cosine wave, which is flat
        // at both ends.
        const double up = d >= far ? rise : rise * (1 - std::cos(std::numbers::pi * d / far)) / 2;
        return {along, hoverY + up};
    }
    const double s = t - grabAt;
    // The `span * 0.25 / approachTime` term is the approach's final speed, carried on so that the
    // sleigh does not jerk as it pulls away.
    return {target + way * (pull * s * s / 2 + span * 0.25 / approachTime * s), hoverY + climb * s * s / 2};
}

WishTrip::Plan::Pose WishTrip::Plan::pose(double t) const
{
    Pose result;
    if (!gentle) {
        const QPointF before = position(t - 1.0 / 120);
        const QPointF after = position(t + 1.0 / 120);
        // The slope is taken as if flying right and then given the direction's sign: 3 to the left
        // and 1 up gives 0.32, then -0.32.
        result.tilt
            = std::clamp(std::atan2(after.y() - before.y(), (after.x() - before.x()) * way) * way, -maxTilt, maxTilt);
    }
    const QPointF at = position(t);
    // The sack's place, turned with the sleigh about a point 43 above its bottom. In level flight
    // at full scale it lies 108 behind the middle and 33 up.
    result.point
        = QPointF(at.x(), at.y() + 43 * scale) + rotated({-sackOffset * way * scale, -10 * scale}, result.tilt);
    return result;
}

double WishTrip::Plan::flightTime() const
{
    const double top = screen.y() + screen.height();
    const double reach = halfWidth * scale + screen.width() / 2;
    for (int step = 0;; ++step) {
        // Looks for the first moment out of sight in steps of 0.05 seconds; the limit of 12.8 ends
        // the search on any screen. A gentle plan never moves, so `takeOff` gives it a fixed
        // length instead.
        const double t = grabAt + 0.05 * step;
        if (t >= 12.8)
            return 12.8;
        const QPointF at = position(t);
        if (at.y() > top + 8 || std::abs(at.x() - screen.center().x()) > reach)
            return t;
    }
}

WishTrip::Scene WishTrip::scene(const Plan& plan, double t)
{
    Scene scene;
    const QPointF place(plan.x, plan.floor);
    const Plan::Pose pose = plan.pose(t);
    scene.sleigh = plan.position(t);
    scene.tilt = pose.tilt;
    if (plan.gentle) {
        // The note fades out from 1.2 to 1.8 seconds while the present fades in over the same
        // time.
        scene.note = {{plan.x, plan.floor + 110}, 0, {1, 1}, smooth(t / 0.4) * (1 - smooth((t - 1.2) / 0.6))};
        // The present is fully faded at 3.75, so its jump from the floor to the sack at half size
        // goes unseen.
        if (t < 3.75)
            scene.present = {place, 0, {1, 1}, smooth((t - 1.2) / 0.6) * (1 - smooth((t - 3.45) / 0.3))};
        else
            scene.present = {pose.point, 0, {0.5 * plan.scale, 0.5 * plan.scale},
                smooth((t - 3.75) / 0.3) * (1 - smooth((t - 5) / 0.8))};
        scene.sleighAlpha = smooth((t - 2.2) / 0.6) * (1 - smooth((t - 5) / 0.8));
        scene.gallop = 0;
        scene.armAngle = santa_figure::armAngle(100, -1);
        return scene;
    }

    const double fold = smooth((t - 0.7) / 0.8);
    // The height shrinks faster than the width and is done at two thirds of the fold. At 1.1
    // seconds the fold is 0.5: the note has sunk 46 points and is 0.6 as wide and 0.31 as high.
    scene.note = {{plan.x, plan.floor + 110 - 92 * fold}, 0.06 * std::sin(std::numbers::pi * fold),
        {1 - 0.8 * fold, 1 - 0.92 * std::min(1.0, 1.5 * fold)}, smooth(t / 0.35) * (1 - smooth((fold - 0.55) / 0.45))};
    if (t < grabAt) {
        const double n = std::clamp(2 * (t - 1.25), 0.0, 1.0) - 1;
        // Grows past full size and settles: from 0.3 at 1.25 seconds to about 1.04 near 1.57, and
        // to 1 at 1.75.
        const double f = (2.2 * n + 1.2) * n * n + 1;
        const double size = 0.3 + 0.7 * f;
        scene.present = {place, 0, {size, size}, std::clamp(6 * (t - 1.25), 0.0, 1.0)};
    } else {
        const double g = smooth((t - grabAt) / 0.45);
        const double size = 1 + g * (0.5 * plan.scale - 1);
        // At g = 1 this is exactly the sack's point and tilt, so from then on the present rides
        // along.
        scene.present = {place + g * (pose.point - place), g * pose.tilt, {size, size}, 1};
    }
    // The 0.9 is what `takeOff` adds to the flight time: the sleigh goes once it is out of sight,
    // and the rest is left for the last sparks. The spark loop below uses the same 0.9.
    scene.sleighAlpha = t > plan.end - 0.9 ? 0 : 1;
    scene.gallop = t;
    scene.armAngle = t >= grabAt ? santa_figure::armAngle(t - grabAt, -1) : santa_figure::armAngle(100, grabAt - t);

    for (int i = 0;; ++i) {
        const double h = sparksFrom + sparkInterval * i;
        if (h > t || h >= plan.end - 0.9)
            break;
        const double a = t - h;
        if (a >= sparkLife)
            continue;
        // A scatter worked out from the spark's number, the same in each frame, so that a spark
        // keeps its place without being stored.
        const double wave = std::sin(12.9898 * i) * 43758.5453;
        const double r = wave - std::floor(wave);
        // Taken at the spark's birth, not now, which leaves the trail behind the sack.
        const QPointF o = plan.pose(h).point;
        const double size = std::abs(std::sin(2.3 * i)) * 0.4 + 0.6;
        scene.sparks.push_back({{o.x() + (r - 0.5) * 16, o.y() + 6 * std::sin(wave) - 14 * a}, 0, {size, size},
            std::max(0.0, (0.3 * std::sin(9 * t + i) + 0.7) * (1 - a / sparkLife))});
        if (int(scene.sparks.size()) == mostSparks)
            break;
    }
    return scene;
}

WishTrip::WishTrip(Services services)
    : m_services(std::move(services))
{
}

WishTrip::~WishTrip() = default;

std::optional<DeskScreen> WishTrip::currentScreen(const CoordinateSpace& space)
{
    const QWindow* focused = QGuiApplication::focusWindow();
    const QScreen* screen = focused ? focused->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen && !QGuiApplication::screens().isEmpty())
        screen = QGuiApplication::screens().front();
    if (!screen)
        return std::nullopt;
    return deskScreen(*screen, space);
}

void WishTrip::start(const QString& text)
{
    // The latest words replace earlier ones still waiting, and one trip then carries all the
    // waiting wishes. A trip already flying keeps its own note.
    m_words = text.trimmed();
    ++m_waiting;
    if (m_timer && m_timer->isActive())
        return;
    const double now = m_services.clock.now();
    m_askedAt = now;
    m_checkAt = now + firstCheck;
    m_timer = m_services.clock.start(frameInterval, Clock::Repeat::repeating, [this] { tick(); });
}

void WishTrip::tick()
{
    const double now = m_services.clock.now();
    if (m_plan) {
        const double t = now - m_startedAt;
        if (t < m_plan->end) {
            show(t);
            return;
        }
        m_services.events.capture(u"wish trip"_s, {{u"step"_s, u"finished"_s}, {u"wishes"_s, m_carried}});
        finish(now);
        return;
    }
    // The check time stays put while the focus is held, so an overdue check is made at the first
    // tick after it is released.
    if (now < m_checkAt || m_services.attention.focusHeld())
        return;
    m_checkAt = now + checkInterval;
    if (m_services.santaVisible && m_services.santaVisible() && now - m_askedAt <= longestWait)
        return;
    takeOff(now);
}

void WishTrip::takeOff(double now)
{
    // Taken off the count before anything can be skipped: wishes of a skipped trip are dropped,
    // not tried again.
    m_carried = m_waiting;
    m_waiting = 0;
    m_space = m_services.coordinates();
    const std::optional<DeskScreen> screen = m_services.screen(m_space);
    const auto skip = [&](const QString& why) {
        m_services.events.capture(
            u"wish trip"_s, {{u"step"_s, u"skipped"_s}, {u"why"_s, why}, {u"wishes"_s, m_carried}});
        finish(now);
    };
    if (!screen) {
        skip(u"no screen"_s);
        return;
    }
    if (m_services.displaysAsleep && m_services.displaysAsleep()) {
        skip(u"screen asleep"_s);
        return;
    }
    const bool gentle = m_services.reduceMotion && m_services.reduceMotion();
    // Any bit of a uniform 53-bit number is a fair coin.
    const auto bits = std::uint64_t(m_services.random.uniform(0, 0x1p53));
    m_plan = Plan::make(gentle, screen->frame, screen->visible, bits);
    m_plan->end = gentle ? gentleLength : m_plan->flightTime() + 0.9;
    m_sleigh = std::make_unique<SantaPanel>(m_services.figures, m_space, false);
    m_stage = std::make_unique<WishStage>(m_words, m_services.figures, m_space);
    m_flying = true;
    m_startedAt = now;
    show(0);
    m_services.events.capture(u"wish trip"_s,
        {
            {u"step"_s, u"shown"_s},
            {u"how"_s, gentle ? u"fade"_s : u"fly"_s},
            {u"wishes"_s, m_carried},
            {u"waited"_s, int(now - m_askedAt)},
            {u"santa_away"_s, currentVisitorsAway.load().contains(Visitor::santa)},
            {u"on_dock"_s, m_plan->onDock()},
        });
}

void WishTrip::finish(double now)
{
    m_stage.reset();
    m_sleigh.reset();
    m_plan.reset();
    m_flying = false;
    if (m_waiting < 1) {
        // Stopped, not dropped: this runs inside the timer's own call.
        if (m_timer)
            m_timer->stop();
        return;
    }
    // Wishes sent during the trip count their wait from now, not from when they were sent.
    m_askedAt = now;
    m_checkAt = now + firstCheck;
}

void WishTrip::show(double t)
{
    if (!m_plan || !m_stage || !m_sleigh)
        return;
    const Scene shown = scene(*m_plan, t);
    const double scale = m_plan->scale;
    Santa::Pose pose;
    pose.way = m_plan->way;
    pose.scale = scale;
    pose.tilt = shown.tilt;
    pose.armAngle = shown.armAngle;
    pose.time = shown.gallop;
    pose.alpha = shown.sleighAlpha;
    const QSizeF size(Santa::figureWidth * scale, Santa::panelHeight * scale);
    // The scene gives the middle of the sleigh's bottom, while the panel also reaches `panelBelow`
    // under it.
    const Santa::Piece piece{
        QRectF(QPointF(shown.sleigh.x() - size.width() / 2, shown.sleigh.y() - Santa::panelBelow * scale), size),
        QPointF(size.width() / 2, size.height() / 2), true};
    m_sleigh->show(piece, pose);
    m_stage->show(shown);
}

} // namespace nivola::visitors
