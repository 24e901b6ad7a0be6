/*
 * Turns the random weather setting into picks: both a change and the value found at construction
 * reach toggle through the event loop, and toggle picks once, then starts a repeating timer that
 * calls pick.
 */
#include "weather/random_weather.h"

#include "core/app_settings.h"
#include "platform/clock.h"
#include "weather/layer.h"

#include <vector>

namespace nivola::weather {

RandomWeather::RandomWeather(AppSettings& settings, Clock& clock, Random random, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_clock(clock)
    , m_random(random)
{
    // The store publishes a change only, so no value comes twice.
    connect(&m_settings, &AppSettings::randomWeatherChanged, this, &RandomWeather::toggle, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        this, [this, on = m_settings.randomWeather()] { toggle(on); }, Qt::QueuedConnection);
}

RandomWeather::~RandomWeather() = default;

void RandomWeather::toggle(bool on)
{
    // The old timer goes either way, so switching on again starts a full interval.
    m_timer.reset();
    if (!on)
        return;
    pick();
    m_timer = m_clock.start(pickInterval, Clock::Repeat::repeating, [this] { pick(); });
}

void RandomWeather::pick()
{
    // A queued `on` can arrive after the setting went off again.
    if (!m_settings.randomWeather())
        return;
    std::vector<ScreenWeather> candidates;
    for (ScreenWeather weather : allCases<ScreenWeather>()) {
        if (weather != m_settings.randomPick())
            candidates.push_back(weather);
    }
    m_settings.setRandomPick(candidates[std::size_t(m_random.below(int(candidates.size())))]);
    m_settings.updateShownWeather();
}

} // namespace nivola::weather
