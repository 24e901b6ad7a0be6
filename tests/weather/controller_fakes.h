/*
 * Stands in for the desktop's readings, the weather screens and the snow watcher, so that a test
 * can drive the code that uses them without a real desktop. Readings flow in through public fields
 * and setters; setters that emit store the new value first, so a slot that reads back at once sees
 * it. Requests flow the other way: the screen and the watcher keep what they are given in fields
 * for the test to read. Time comes from the clock passed in, and no thread runs here.
 */
#pragma once

#include "platform/clock.h"
#include "platform/desktop_background.h"
#include "platform/dock_watch.h"
#include "platform/frontmost_application.h"
#include "platform/input_state.h"
#include "platform/power_state.h"
#include "platform/screen_state.h"
#include "platform/window_list.h"
#include "support/layer.h"
#include "support/log_capture.h"
#include "weather/snow_watcher.h"
#include "weather/weather_screen.h"

#include <QImage>
#include <QStringList>
#include <QtGlobal>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace nivola::test {

// The desktop's readings as a test sets them.

class FakeWindowList final : public WindowList {
public:
    // Hands out the list itself, so a reference or iterator kept by a caller does not survive the
    // next set as it was.
    const std::vector<ListedWindow>& windows() const override { return list; }
    void set(std::vector<ListedWindow> windows)
    {
        list = std::move(windows);
        // Emitted on every call, even for an equal list. Writing to list directly changes the
        // reading without a signal.
        Q_EMIT changed();
    }
    std::vector<ListedWindow> list;
};

class FakeDockWatch final : public DockWatch {
public:
    const std::vector<DockReading>& docks() const override { return list; }
    void set(std::vector<DockReading> docks)
    {
        list = std::move(docks);
        // As with the windows, the new list is in place before the signal goes out.
        Q_EMIT changed();
    }
    std::vector<DockReading> list;
};

// Has no setters and emits nothing: a test writes the fields, and the change is seen when the
// caller next asks.
class FakeInputState final : public InputState {
public:
    std::optional<PointerReading> pointer() override { return reading; }
    double secondsSinceLeftRelease() const override { return sinceRelease; }
    // The idle time is always unknown here, so callers get the path for a missing reading.
    std::optional<double> idleSeconds() override { return std::nullopt; }
    std::optional<PointerReading> reading;
    // Infinity means no release yet: it is longer than any finite limit it is compared with.
    double sinceRelease = std::numeric_limits<double>::infinity();
};

class FakeScreenState final : public ScreenState {
public:
    bool screenAwake() const override { return awake; }
    bool locked() const override { return isLocked; }
    bool sessionActive() const override { return active; }
    bool desktopSaverRunning() const override { return saverRunning; }
    // Derived from the same flag as screenAwake, so the two readings cannot contradict each other.
    bool displaysAsleep() const override { return !awake; }
    // Announces only sleepChanged, with the event name the test chooses; setDisplaysAsleep goes
    // through here and then sends its own signal as well.
    void sleep(bool asleep, const QString& event)
    {
        awake = !asleep;
        Q_EMIT sleepChanged(asleep, event);
    }
    // One reading changes, and says so as the real one does.
    void setDisplaysAsleep(bool asleep)
    {
        // The flag changes and sleepChanged goes out before displaysAsleepChanged, so slots on
        // either signal read the new state.
        sleep(asleep, QStringLiteral("DPMS"));
        Q_EMIT displaysAsleepChanged(asleep);
    }
    void setLocked(bool locked)
    {
        isLocked = locked;
        Q_EMIT lockedChanged(locked);
    }
    void setSessionActive(bool isActive)
    {
        active = isActive;
        Q_EMIT sessionActiveChanged(isActive);
    }
    void setDesktopSaverRunning(bool running)
    {
        saverRunning = running;
        Q_EMIT desktopSaverChanged(running);
    }
    bool awake = true;
    bool isLocked = false;
    bool active = true;
    bool saverRunning = false;
};

// The application in front, as the test brings it; the windows asked to come to the front.
class FakeFrontmost final : public FrontmostApplication {
public:
    std::optional<ActiveApplication> current() const override { return front; }
    // Only noted: the front application stays as it was and no signal is sent. A test that wants
    // the request to succeed must call bring itself.
    void activate(std::uint32_t window) override { activated.push_back(window); }
    void bring(std::optional<ActiveApplication> application)
    {
        front = std::move(application);
        Q_EMIT changed();
    }
    std::optional<ActiveApplication> front;
    std::vector<std::uint32_t> activated;
};

// Emits nothing when a field changes, so a new value counts only from the next time it is read.
class FakePowerState final : public PowerState {
public:
    bool lowPowerMode() const override { return low; }
    ThermalState thermalState() const override { return thermal; }
    bool low = false;
    ThermalState thermal = ThermalState::nominal;
};

// The desktop's picture and the desktop windows over it, as the test sets them.
class FakeDesktopBackground final : public DesktopBackground {
public:
    QImage picture() override
    {
        // Counts the calls, so a test can tell a fresh read from a picture the caller kept.
        ++reads;
        return shown;
    }
    bool covered(const QRect& area) const override
    {
        // One shared pixel is enough. For an area 100 wide from 0, a window starting at x 99 on
        // the same rows covers it and one starting at 100 does not. With no windows the answer is
        // false.
        return std::any_of(
            desktopWindows.begin(), desktopWindows.end(), [&](const QRect& window) { return window.intersects(area); });
    }
    // Leaving out the windows clears them, so a test that changes only the picture must pass the
    // current ones again. One signal stands for both changes.
    void set(QImage picture, std::vector<QRect> windows = {})
    {
        shown = std::move(picture);
        desktopWindows = std::move(windows);
        Q_EMIT changed();
    }
    QImage shown;
    std::vector<QRect> desktopWindows; // root pixels
    int reads = 0;
};

// A screen's panels that only record what the controller asks of them.
class FakeScreen final : public WeatherScreen {
public:
    // Keeps a reference to the clock, which must outlive the screen. The screen starts out shown,
    // so the moment of construction counts as the time it appeared.
    FakeScreen(const ScreenSpot& givenSpot, bool givenBehind, bool givenAbove, const QImage& givenBackdrop,
        const Clock& givenClock)
        : spot(givenSpot)
        , behind(givenBehind)
        , above(givenAbove)
        , backdrop(givenBackdrop)
        , clock(givenClock)
        , shownSince(givenClock.now())
    {
    }

    // Depends on above alone; behind does not change the number.
    int panelCount() const override { return above ? 2 : 1; }
    bool shown() const override { return isShown; }
    void setShown(bool shown) override
    {
        // Only a change from hidden to shown restarts the time: shown at 10 s and told to show
        // again at 15 s, it still reports 10; hidden in between, it reports 15.
        if (shown && !isShown)
            shownSince = clock.now();
        isShown = shown;
    }
    double shownAt() const override { return shownSince; }
    bool lifted() const { return isLifted; }
    void setLifted(bool lifted) override { isLifted = lifted; }
    void place(bool behindWindows, bool aboveWindows) override
    {
        behind = behindWindows;
        above = aboveWindows;
        // Counts each request, including one that changes nothing, so needless placing can be
        // noticed.
        ++placed;
    }
    void setBackdrop(const QImage& picture) override { backdrop = picture; }
    void refit() override { ++refits; }
    // Set by the test and independent of isShown: a screen can be shown yet not visible, as when
    // something covers it.
    bool visible() const override { return seen; }
    void setDraggedWindow(std::optional<std::uint32_t> window) override { dragged = window; }
    void feed(const ScreenFeed& given) override { feeds.push_back(given); }
    void setShare(float given) override { share = given; }
    void setSteadyRate(double rate) override { steadyRate = rate; }
    void setLightning(bool on) override { lightning = on; }
    void setRainbow(bool on) override { rainbow = on; }
    void strike(float x, float y, float size) override
    {
        strikes.push_back({x, y, size});
        // Copied to the outside log as well, because strikes goes away with the screen. The log
        // must outlive the screen.
        if (strikeLog)
            strikeLog->push_back(strikes.back());
    }
    // A step every `stepEvery` seconds of the clock, none while `stuck`.
    std::uint64_t progress() const override { return stuck ? *stuck : std::uint64_t(clock.now() / stepEvery); }
    // Changes no state of the screen; stopping twice counts twice.
    void stop() override
    {
        if (stops)
            ++*stops;
    }

    // The render thread gets nowhere from now on.
    void stall() { stuck = progress(); }

    ScreenSpot spot;
    bool behind;
    bool above;
    QImage backdrop; // the desktop's picture it draws under the weather; null when translucent
    // Declared before shownSince, in the order the constructor lists them.
    const Clock& clock;
    double shownSince;
    bool isShown = true;
    bool isLifted = false;
    int placed = 0;
    int refits = 0;
    bool seen = true;
    std::optional<std::uint32_t> dragged;
    std::vector<ScreenFeed> feeds;
    float share = 1;
    // Empty until the controller first asks, so a test can tell never asked from asked for a given
    // value; the two switches below work the same way.
    std::optional<double> steadyRate;
    std::optional<bool> lightning;
    std::optional<bool> rainbow;
    struct Strike {
        float x, y, size;
        bool operator==(const Strike&) const = default;
    };
    std::vector<Strike> strikes;
    std::vector<Strike>* strikeLog = nullptr; // keeps the strikes beyond the screen's life
    double stepEvery = 1.0 / 60; // a frame at 60 Hz
    std::optional<std::uint64_t> stuck;
    int* stops = nullptr; // counts the stops, beyond the screen's life
};

// A watcher that keeps the summaries and says where the blade was seen.
class FakeWatcher final : public SnowWatcher {
public:
    void publishScreens(std::vector<Screen> screens) override { published.push_back(std::move(screens)); }
    // No snow is gathered, ploughed or burst, so the fake adds nothing to a screen's weather.
    float gather(float, Vec2, Vec2, const QRectF&) override { return 0; }
    std::optional<SnowBlade> plough(float, const QRectF&) override { return std::nullopt; }
    std::vector<SnowBurst> takeBursts(const QRectF&) override { return {}; }
    std::optional<double> bladeSeen(DisplayOrigin screen) const override
    {
        // A screen without an entry answers nothing, which differs from a blade seen at time 0.
        // The lookup uses find, as indexing would add an entry.
        const auto seen = blades.find(screen);
        return seen == blades.end() ? std::nullopt : std::optional(seen->second);
    }
    // One entry for each call, in order, so a test can check both the latest summary and how often
    // one was sent.
    std::vector<std::vector<Screen>> published;
    std::map<DisplayOrigin, double> blades;
};

} // namespace nivola::test
