/*
 * Compares, on a repeating timer, the chosen weather with the panels that exist, and reports an
 * error when they stay missing too long. Each check reads the settings and the view afresh; the
 * start of the missing stretch, the told flag and the last visible state carry over to the next.
 * Other applications' windows are listed only when a report is due.
 */
#include "network/weather_watch.h"

#include "core/app_settings.h"
#include "core/usage_events.h"
#include "network/layer.h"
#include "platform/clock.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace nivola::network {

using namespace Qt::StringLiterals;

WeatherWatch::WeatherWatch(
    AppSettings& settings, WeatherView& weather, Clock& clock, UsageEvents& events, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_weather(weather)
    , m_clock(clock)
    , m_events(events)
{
    m_timer = m_clock.start(checkInterval, Clock::Repeat::repeating, [this] { check(); });
}

// Defined here because the header only forward-declares ClockTimer, and `unique_ptr` needs the
// full type to delete it.
WeatherWatch::~WeatherWatch() = default;

void WeatherWatch::check()
{
    const Weather effect = m_settings.shownWeather();
    const WeatherView::EffectWindows windows = m_weather.effectWindows();
    const int expected = effect ? int(m_settings.weatherScreens().size()) : 0;
    QVariantMap properties{
        {u"effect"_s, effect ? rawValue(*effect) : u"none"_s},
        {u"windows"_s, windows.count},
        {u"visible"_s, windows.visible},
        {u"expected"_s, expected},
    };

    const double now = m_clock.now();
    if (!effect || windows.count > 0) {
        m_missingSince.reset();
    } else {
        if (!m_missingSince)
            m_missingSince = now;
        // Strictly more than the limit: a stretch first seen at 10.0 is not reported at 12.0, but
        // is at 13.0.
        if (now - *m_missingSince > missingAfter) {
            m_missingSince.reset();
            if (!m_missingTold) {
                m_missingTold = true;
                properties.insert(u"covered_by_fullscreen"_s, coveredByFullScreen());
                m_events.reportError(u"weather missing"_s, std::nullopt, properties);
            }
        }
    }

    // `m_covered` is renewed only when the visible count changes: choosing an effect while the
    // count stays at 0 leaves it as it was.
    if (windows.visible != m_visible) {
        m_covered = effect && windows.visible == 0;
        m_visible = windows.visible;
    }
}

bool WeatherWatch::coveredByFullScreen() const
{
    const std::optional<std::vector<WeatherView::ScreenWindow>> windows = m_weather.screenWindows();
    if (!windows)
        return false;
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    return std::any_of(windows->begin(), windows->end(),
        [&](const WeatherView::ScreenWindow& window) { return coversScreen(window, screens); });
}

// Sizes alone are compared, not positions: a window of 1920 by 1080 covers a screen of that size,
// one of 1920 by 1040 does not.
bool WeatherWatch::coversScreen(const WeatherView::ScreenWindow& window, const QList<QRect>& screens)
{
    if (window.layer != 0)
        return false;
    return std::any_of(screens.begin(), screens.end(), [&](const QRect& screen) {
        return screen.width() <= window.size.width() && screen.height() <= window.size.height();
    });
}

} // namespace nivola::network
