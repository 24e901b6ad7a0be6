// The weather tick: sixty times a second it checks the screens and the power, and, at a rate
// that follows the user, hands every screen's field the windows snow can lie on.

#include "core/app_settings.h"
#include "platform/clock.h"
#include "platform/input_state.h"
#include "platform/window_list.h"
#include "weather/layer.h"
#include "weather/snow_controller.h"
#include "weather/snow_ledges.h"
#include "weather/snow_watcher.h"
#include "weather/tick_interval.h"

#include <algorithm>

namespace nivola::weather {

namespace {

// The screens are compared with the panels at most this often, in seconds.
constexpr double screensCheckEvery = 1;
// The power policy runs at most this often.
constexpr double powerEvery = 5;
// A tick does its full work once this share of its interval has passed.
constexpr double thinning = 0.9;
// The fields are handed at most this much time at once.
constexpr double longestHandOver = 0.25;
// After a desktop switch the window list settles for this long.
constexpr double earlyFor = 1.5;
// The panels stand above the Dock while the snowplough's blade was seen this recently.
constexpr double liftedFor = 3;
// A window grown by this on each side that holds the whole screen hides its weather.
constexpr double hidingSlack = 1;

} // namespace

void SnowController::tick(bool forced)
{
    const double now = m_clock.now();
    watchProgress(now);
    if (m_asleep && !awakeFallback(now))
        return;
    if (m_settings.shownWeather() && now - m_screensReadAt >= screensCheckEvery && checkScreens(now))
        return;
    if (now - m_powerReadAt >= powerEvery) {
        m_powerReadAt = now;
        applyPower();
    }

    const std::optional<PointerReading> pointer = m_services.input.pointer();
    const bool leftDown = pointer && pointer->leftButtonDown;
    const double interval = tickInterval({
        .leftDown = leftDown,
        .sinceLeftRelease = m_services.input.secondsSinceLeftRelease(),
        .sinceMoved = now - m_movedAt,
        .leaving = !m_leaving.empty(),
        .saving = m_saving,
    });
    if (!forced && !m_windowsChanged && now - m_polledAt < thinning * interval)
        return;
    m_windowsChanged = false;
    const double dt = now - m_polledAt;
    m_polledAt = now;

    tickScreens(now, dt, leftDown, pointer ? std::optional(pointer->position) : std::nullopt);
}

void SnowController::tickScreens(double now, double dt, bool leftDown, const std::optional<QPoint>& pointer)
{
    const CoordinateSpace space = m_services.coordinates();
    m_listed = listWindows(m_services.windows.windows(), space, m_services.ownTitledWindows());
    m_leaving.update(m_listed, now);
    const double seenAt = m_clock.now();
    std::vector<Listed> filtered;
    std::copy_if(m_listed.begin(), m_listed.end(), std::back_inserter(filtered),
        [&](const Listed& window) { return !m_leaving.contains(window.id); });
    noteMoves(filtered, now);
    std::optional<std::uint32_t> dragged;
    if (leftDown && pointer)
        dragged = draggedWindow(filtered, space.fromNative(QPointF(*pointer)).toPoint());

    std::vector<SnowWatcher::Screen> summaries;
    for (Screen& screen : m_screens) {
        // The desktop has no notch: a screen covered by a window hides its weather only when
        // the window holds it whole.
        const QRectF& frame = screen.spot.frame;
        const bool covered = coversScreen(frame, 0, filtered);
        const bool ground = !covered;
        const bool shown = std::none_of(filtered.begin(), filtered.end(), [&](const Listed& window) {
            return window.layer == 0
                && window.frame.adjusted(-hidingSlack, -hidingSlack, hidingSlack, hidingSlack).contains(frame);
        });
        screen.panels->setShown(shown);
        screen.panels->setLifted(lifted(screen, now));

        ScreenFeed feed;
        feed.ground = ground;
        feed.keepClear = m_settings.keepClear();
        feed.deeper = m_settings.deeperSnow();
        feed.shakeOff = m_settings.shakeSnowOff();
        feed.ledges = snowLedges({frame, screen.spot.menuBar}, filtered, ground, seenAt, m_dockLedge);
        feed.early = now - m_spaceChangedAt < earlyFor;
        feed.dt = float(std::min(longestHandOver, dt));
        screen.panels->setDraggedWindow(dragged);
        screen.panels->feed(feed);
        summaries.push_back({frame, shown, ground, std::move(feed.ledges)});
    }
    if (m_services.watcher)
        m_services.watcher->publishScreens(std::move(summaries));
}

void SnowController::noteMoves(const std::vector<Listed>& filtered, double now)
{
    std::map<std::uint32_t, QRectF> frames;
    for (const Listed& window : filtered) {
        if (window.layer == 0)
            frames[window.id] = window.frame;
    }
    for (const auto& [id, frame] : frames) {
        const auto last = m_lastFrames.find(id);
        if (last != m_lastFrames.end() && last->second != frame)
            m_movedAt = now;
    }
    m_lastFrames = std::move(frames);
}

std::optional<std::uint32_t> SnowController::draggedWindow(const std::vector<Listed>& filtered, QPoint pointer) const
{
    const auto under = std::find_if(
        filtered.begin(), filtered.end(), [&](const Listed& window) { return window.bounds.contains(pointer); });
    if (under == filtered.end() || under->layer != 0)
        return std::nullopt;
    return under->id;
}

bool SnowController::lifted(const Screen& screen, double now) const
{
    if (!m_services.watcher || m_settings.thingsBehindWindows())
        return false;
    const std::optional<double> seen = m_services.watcher->bladeSeen(DisplayOrigin::of(screen.spot.frame));
    return seen && now - *seen < liftedFor;
}

} // namespace nivola::weather
