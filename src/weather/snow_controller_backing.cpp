// How the controller's panels show the weather: translucent while a compositor blends them,
// otherwise one opaque panel behind the windows over the desktop's picture, or nothing where
// that picture cannot be drawn.

#include "core/app_settings.h"
#include "platform/compositor.h"
#include "platform/desktop_background.h"
#include "weather/layer.h"
#include "weather/snow_controller.h"
#include "weather/weather_log.h"

namespace nivola::weather {

namespace {

unsigned bit(SnowController::Backing backing)
{
    return 1U << unsigned(backing);
}

} // namespace

std::vector<SnowController::Backing> SnowController::readBackings(const std::vector<ScreenSpot>& spots)
{
    m_backdrop = {};
    if (m_services.compositor.active())
        return std::vector<Backing>(spots.size(), Backing::translucent);
    m_backdrop = m_services.background.picture();
    const CoordinateSpace space = m_services.coordinates();
    std::vector<Backing> backings;
    backings.reserve(spots.size());
    for (const ScreenSpot& spot : spots) {
        const QRect native = space.toNative(space.fromGlobal(spot.frame)).toAlignedRect();
        if (m_backdrop.isNull())
            backings.push_back(Backing::noPicture);
        else if (m_services.background.covered(native))
            backings.push_back(Backing::desktopWindow);
        else
            backings.push_back(Backing::overPicture);
    }
    return backings;
}

void SnowController::sayBackings()
{
    unsigned said = 0;
    for (const Backing backing : m_backings)
        said |= bit(backing);
    if (said == 0 || said == m_said)
        return;
    // Each way of doing without a compositor is told when it begins, not on every rebuild.
    const unsigned fresh = said & ~m_said;
    if (fresh & bit(Backing::overPicture))
        qCInfo(lcWeather, "no compositor: the weather falls behind the windows, over the desktop picture");
    if (fresh & bit(Backing::noPicture))
        qCWarning(lcWeather, "no compositor and no desktop picture to draw under the weather: no weather is shown");
    if (fresh & bit(Backing::desktopWindow))
        qCWarning(
            lcWeather, "no compositor, and a desktop window hides the desktop picture: no weather is shown there");
    if (said == bit(Backing::translucent) && m_said != 0)
        qCInfo(lcWeather, "a compositor runs: the weather is translucent again");
    m_said = said;
}

void SnowController::backgroundChanged()
{
    if (m_backings.empty())
        return; // no weather
    if (m_services.compositor.active())
        return; // translucent panels show the desktop as it is
    const qint64 shown = m_backdrop.cacheKey();
    if (readBackings(m_builtFor) != m_backings) {
        start(m_settings.shownWeather());
        return;
    }
    if (m_backdrop.cacheKey() == shown)
        return;
    for (Screen& screen : m_screens)
        screen.panels->setBackdrop(m_backdrop);
}

} // namespace nivola::weather
