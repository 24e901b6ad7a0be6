/*
 * Wraps a SnowScreen as a WeatherScreen and passes each call on to it. What concerns the weather
 * itself is written into the render loop's shared state, or into the falling weather, under the
 * loop's lock, because the loop draws on a thread of its own.
 */
#include "weather/snow_screen_panels.h"

namespace nivola {

// Null when the spot has no screen or its weather cannot be made, so a wrapper always holds a
// screen and the other methods use it without a check.
std::unique_ptr<WeatherScreen> SnowScreenPanels::make(const ScreenSpot& spot, ScreenWeather weather,
    SnowWatcher* watcher, bool behind, bool above, const SnowScreen::Services& services)
{
    if (!spot.screen)
        return nullptr;
    std::unique_ptr<SnowScreen> screen = SnowScreen::make(*spot.screen, weather, watcher, behind, above, services);
    if (!screen)
        return nullptr;
    return std::make_unique<SnowScreenPanels>(std::move(screen));
}

SnowScreenPanels::SnowScreenPanels(std::unique_ptr<SnowScreen> screen)
    : m_screen(std::move(screen))
{
}

void SnowScreenPanels::refit(const QRectF&)
{
    // The screen keeps its own geometry.
    m_screen->fitPanels();
}

void SnowScreenPanels::setDraggedWindow(std::optional<std::uint32_t> window)
{
    m_screen->loop().locked([&](SnowLoop::Shared& shared, Falling&) { shared.draggedWindow = window; });
}

void SnowScreenPanels::feed(const ScreenFeed& feed)
{
    // One lock covers the whole feed, so no frame is drawn from half of it.
    m_screen->loop().locked([&](SnowLoop::Shared&, Falling& fall) {
        fall.setGroundShown(feed.ground);
        fall.setKeepClear(feed.keepClear);
        fall.setDeeper(feed.deeper);
        fall.setShakeOff(feed.shakeOff);
        fall.setLedges(feed.surfaces, feed.early, feed.dt);
    });
}

void SnowScreenPanels::setShare(float share)
{
    m_screen->setShare(share);
    m_screen->loop().locked([&](SnowLoop::Shared&, Falling& fall) { fall.setShare(share); });
}

void SnowScreenPanels::setSteadyRate(double rate)
{
    m_screen->setFrameRate(float(rate));
    m_screen->loop().locked([&](SnowLoop::Shared& shared, Falling&) { shared.steadyRate = float(rate); });
}

void SnowScreenPanels::setLightning(bool on)
{
    m_screen->setLightning(on);
    m_screen->loop().locked([&](SnowLoop::Shared&, Falling& fall) { fall.setLightning(on); });
}

void SnowScreenPanels::setRainbow(bool on)
{
    m_screen->setRainbow(on);
    m_screen->loop().locked([&](SnowLoop::Shared&, Falling& fall) { fall.setRainbow(on); });
}

double SnowScreenPanels::drewAt() const
{
    // Returns a copy taken under the lock, since the loop's thread shares this state.
    return m_screen->loop().locked([](SnowLoop::Shared& shared, Falling&) { return shared.drewAt; });
}

} // namespace nivola
