/*
 * Decides whether the application in front is a game, stores the answer in the settings and
 * reports when a pause for it starts and ends. A change of the front application leads to a new
 * classification, then to the settings, then to the report; a settings change goes straight to the
 * report.
 */
#include "weather/game_watch.h"

#include "core/app_settings.h"
#include "core/usage_events.h"
#include "platform/clock.h"
#include "platform/desktop_entries.h"
#include "platform/frontmost_application.h"
#include "weather/layer.h"
#include "weather/weather_log.h"

namespace nivola::weather {

using namespace Qt::StringLiterals;

namespace {

// Steam keeps every game it installs below a folder of this name.
const QString steamGames = u"/steamapps/"_s;

QString byText(std::optional<GameFound> by)
{
    return by ? rawValue(*by) : u"unknown"_s;
}

} // namespace

GameWatch::GameWatch(AppSettings& settings, FrontmostApplication& frontmost, DesktopEntries& entries, Clock& clock,
    UsageEvents& events, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_frontmost(frontmost)
    , m_entries(entries)
    , m_clock(clock)
    , m_events(events)
{
    const auto classify = [this] {
        const std::optional<ActiveApplication> front = m_frontmost.current();
        update(front ? found(*front) : std::nullopt);
    };
    connect(&m_frontmost, &FrontmostApplication::changed, this, classify);
    // After the change has been applied, whichever setting it was.
    connect(&m_settings, &AppSettings::changed, this, &GameWatch::report, Qt::QueuedConnection);
    // The signal tells of later changes, so the application already in front is classified here.
    classify();
}

std::optional<GameFound> GameWatch::found(const ActiveApplication& application) const
{
    // The path test comes first, so a Steam game whose desktop entry also says game counts as
    // steam.
    if (application.executable.contains(steamGames))
        return GameFound::steam;
    const std::optional<DesktopEntry> entry
        = m_entries.find(application.executable, application.instanceName, application.className);
    if (entry && entry->isGame())
        return GameFound::category;
    return std::nullopt;
}

void GameWatch::update(std::optional<GameFound> found)
{
    // The settings are touched only when the finding differs, and before report(), which reads the
    // game back from them.
    if (found != m_settings.game()) {
        m_settings.setGame(found);
        m_settings.updateShownWeather();
    }
    report();
}

void GameWatch::report()
{
    gameInFront = m_settings.pauseWhileGaming() && m_settings.game().has_value();
    const bool paused = m_settings.pausedForGame();
    // An engaged m_pausedSince means a start was reported, so repeated calls report nothing twice.
    if (paused && !m_pausedSince) {
        m_pausedSince = m_clock.wallNow();
        // Kept for the end event, by when the settings may hold no game.
        m_pausedBy = m_settings.game();
        const QString by = byText(m_pausedBy);
        qCInfo(lcWeather, "paused for a game, found by %s", qUtf8Printable(by));
        m_events.capture(u"game pause started"_s, {{u"by"_s, by}});
    } else if (!paused && m_pausedSince) {
        // Whole seconds, the rest dropped: 90,700 ms gives 90.
        const qint64 seconds = m_pausedSince->msecsTo(m_clock.wallNow()) / 1000;
        m_pausedSince.reset();
        qCInfo(lcWeather, "game pause ended");
        m_events.capture(u"game pause ended"_s, {{u"by"_s, byText(m_pausedBy)}, {u"seconds"_s, seconds}});
    }
}

} // namespace nivola::weather
