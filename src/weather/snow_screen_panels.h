/*
 * Adapts an owned `SnowScreen` to the `WeatherScreen` interface, so that the controller can drive
 * it without knowing the concrete type. Simple queries and switches are forwarded inline and keep
 * no state here. The frame, feed and rate calls are only declared, with their bodies elsewhere.
 */
#pragma once

#include "weather/snow_screen.h"
#include "weather/weather_screen.h"

#include <memory>

namespace nivola {

// A screen's real panels and render loop (`SnowScreen`) as the weather controller drives them.
class SnowScreenPanels final : public WeatherScreen {
public:
    // The panels of `spot`'s screen for `weather`; nothing when they cannot be made.
    static std::unique_ptr<WeatherScreen> make(const ScreenSpot& spot, ScreenWeather weather, SnowWatcher* watcher,
        bool behind, bool above, const SnowScreen::Services& services);

    explicit SnowScreenPanels(std::unique_ptr<SnowScreen> screen);

    // Dereferences without a test, so the pointer must not be null. The reference is good only
    // while this object lives, and it allows changes to the screen even through a const adapter.
    SnowScreen& screen() const { return *m_screen; }

    double fastest() const override { return m_screen->fastest(); }
    // Asks the screen each time instead of caching, and never gives 0, even for a hidden screen.
    int panelCount() const override { return m_screen->above() ? 2 : 1; }
    bool shown() const override { return m_screen->shown(); }
    void setShown(bool shown) override { m_screen->setShown(shown); }
    double shownAt() const override { return m_screen->shownAt(); }
    bool lifted() const override { return m_screen->lifted(); }
    void setLifted(bool lifted) override { m_screen->setLifted(lifted); }
    void place(bool behind, bool above) override { m_screen->place(behind, above); }
    void refit(const QRectF& frame) override;
    bool visible() const override { return m_screen->visible(); }
    void setDraggedWindow(std::optional<std::uint32_t> window) override;
    void feed(const ScreenFeed& feed) override;
    void setShare(float share) override;
    void setSteadyRate(double rate) override;
    void setLightning(bool on) override;
    void setRainbow(bool on) override;
    double drewAt() const override;
    void stop() override { m_screen->stop(); }

private:
    std::unique_ptr<SnowScreen> m_screen;
};

} // namespace nivola
