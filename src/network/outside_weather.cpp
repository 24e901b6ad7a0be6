#include "network/outside_weather.h"

#include "core/app_settings.h"
#include "core/usage_events.h"
#include "network/layer.h"
#include "platform/clock.h"
#include "platform/screen_state.h"

#include <QPointer>

namespace nivola::network {

using namespace Qt::StringLiterals;

namespace {

// The server's word for heavy snow, which is drawn as snow.
const QString heavySnow = u"heavy-snow"_s;

} // namespace

OutsideWeather::OutsideWeather(
    AppSettings& settings, ServerAPI& api, Clock& clock, ScreenState& screen, UsageEvents& events, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_api(api)
    , m_clock(clock)
    , m_events(events)
{
    // The store publishes a change only, so no value comes twice.
    connect(&m_settings, &AppSettings::matchWeatherChanged, this, &OutsideWeather::follow);
    follow(m_settings.matchWeather());
    connect(&screen, &ScreenState::woke, this, [this] { follow(m_settings.matchWeather()); });
}

OutsideWeather::~OutsideWeather() = default;

void OutsideWeather::follow(bool on)
{
    m_timer.reset();
    if (!on)
        return;
    refresh();
    m_timer = m_clock.start(refreshInterval, Clock::Repeat::repeating, [this] { refresh(); });
}

void OutsideWeather::refresh()
{
    // A request outlives the service when the program ends first; its answer then goes nowhere.
    [](QPointer<OutsideWeather> self, ServerAPI& api, std::uint64_t request) -> QCoro::Task<> {
        const std::optional<ServerAPI::WeatherOutside> answer = co_await api.weather();
        if (self)
            self->apply(request, answer);
    }(QPointer(this), m_api, ++m_sent);
}

void OutsideWeather::apply(std::uint64_t request, const std::optional<ServerAPI::WeatherOutside>& answer)
{
    // Switched off meanwhile, or overtaken by a newer answer: dropped without a trace.
    if (!m_settings.matchWeather() || request < m_applied)
        return;
    if (!answer) {
        m_events.capture(u"outside weather failed"_s, {{u"previous"_s, previous()}});
        // The weather shown stays; the menu tells why it does not change.
        m_settings.setOutsideUnreachable(true);
        return;
    }
    m_applied = request;
    m_settings.setOutsideUnreachable(false);
    m_events.capture(u"outside weather"_s,
        {{u"weather"_s, answer->weather}, {u"lightning"_s, answer->lightning}, {u"previous"_s, previous()}});
    m_settings.setOutsideHeavy(answer->weather == heavySnow);
    m_settings.setOutsideLightning(answer->lightning);
    m_settings.setOutside(m_settings.outsideHeavy() ? ScreenWeather::snow : caseNamed<ScreenWeather>(answer->weather));
    m_settings.updateShownWeather();
}

QString OutsideWeather::previous() const
{
    const Weather outside = m_settings.outside();
    return outside ? rawValue(*outside) : u"none"_s;
}

} // namespace nivola::network
