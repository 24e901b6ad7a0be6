#include "weather/season_weather.h"

#include "core/app_settings.h"
#include "platform/clock.h"
#include "platform/screen_state.h"
#include "weather/layer.h"
#include "weather/weather_log.h"

#include <QFile>
#include <QTimeZone>
#include <utility>

namespace nivola::weather {

using namespace Qt::StringLiterals;

namespace {

// The months from one hemisphere's season to the other's.
constexpr int halfYear = 6;

// The table's text; nothing when it cannot be read or is too long to be one.
std::optional<QString> readTable(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = file.read(SeasonWeather::largestZoneTable + 1);
    if (text.size() > SeasonWeather::largestZoneTable)
        return std::nullopt;
    return QString::fromUtf8(text);
}

} // namespace

QString SeasonWeather::systemZoneTable()
{
    return u"/usr/share/zoneinfo/zone.tab"_s;
}

SeasonWeather::SeasonWeather(AppSettings& settings, Clock& clock, ScreenState& screen, std::optional<QByteArray> zone,
    QString zoneTable, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_clock(clock)
    , m_zone(std::move(zone))
    , m_zoneTable(std::move(zoneTable))
{
    // The store publishes a change only, so no value comes twice.
    connect(&m_settings, &AppSettings::matchSeasonChanged, this, &SeasonWeather::toggle, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        this, [this, on = m_settings.matchSeason()] { toggle(on); }, Qt::QueuedConnection);
    connect(&screen, &ScreenState::woke, this, [this] { toggle(m_settings.matchSeason()); });
}

SeasonWeather::~SeasonWeather() = default;

void SeasonWeather::toggle(bool on)
{
    m_timer.reset();
    if (!on)
        return;
    pick();
    m_timer = m_clock.start(pickInterval, Clock::Repeat::repeating, [this] { pick(); });
}

void SeasonWeather::pick()
{
    if (!m_settings.matchSeason())
        return;
    const ScreenWeather today = weatherForToday();
    if (m_settings.seasonPick() == today)
        return;
    m_settings.setSeasonPick(today);
    m_settings.updateShownWeather();
}

ScreenWeather SeasonWeather::weatherForToday() const
{
    const int month = m_clock.wallNow().date().month(); // 1 to 12
    const int index = isSouthern() ? (month - 1 + halfYear) % 12 : month - 1;
    return byMonth[std::size_t(index)];
}

bool SeasonWeather::isSouthern() const
{
    const QString zone = QString::fromUtf8(m_zone.value_or(QTimeZone::systemTimeZoneId()));
    const std::optional<QString> table = readTable(m_zoneTable);
    if (!table) {
        if (!std::exchange(m_toldUnreadable, true))
            qCInfo(lcWeather, "no time-zone table at %s: the seasons are the north's", qUtf8Printable(m_zoneTable));
        return false;
    }
    // Lines of country code, coordinates (latitude first, "-" south of the equator), zone and an
    // optional comment, separated by tabs.
    for (const QStringView line : QStringView(*table).split(u'\n', Qt::SkipEmptyParts)) {
        const QList<QStringView> fields = line.split(u'\t', Qt::SkipEmptyParts);
        if (fields.size() > 2 && fields[2] == zone)
            return fields[1].startsWith(u'-');
    }
    return false;
}

} // namespace nivola::weather
