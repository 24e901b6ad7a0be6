#pragma once

#include "core/game_found.h"
#include "weather/layer.h"

#include <QDateTime>
#include <QObject>
#include <atomic>
#include <optional>

namespace nivola::core {
class AppSettings;
class UsageEvents;
} // namespace nivola::core

namespace nivola::platform {
class Clock;
class DesktopEntries;
class FrontmostApplication;
struct ActiveApplication;
} // namespace nivola::platform

namespace nivola::weather {

// A game is in front and the user pauses the weather for games, whether or not a weather is
// chosen. The review snowman and the screen saver hold back while it is set.
inline std::atomic<bool> gameInFront{false};

// Pauses the weather while a game is in front: it tells the settings store whether the
// application in front is a game, which then shows no weather, and logs and reports every
// pause's start and end. Lives for the whole run, on the GUI thread.
class GameWatch final : public QObject {
    Q_OBJECT
public:
    // Classifies the application in front now, then each that comes to the front.
    GameWatch(AppSettings& settings, FrontmostApplication& frontmost, DesktopEntries& entries, Clock& clock,
        UsageEvents& events, QObject* parent = nullptr);

    // How `application` is a game: a program kept among Steam's games, or one whose desktop entry
    // lists it among the games; nothing when it is none.
    std::optional<GameFound> found(const ActiveApplication& application) const;
    // Records what is in front, then `report`.
    void update(std::optional<GameFound> found);
    // Starts or ends the pause record as the settings store pauses for a game or not.
    void report();

private:
    AppSettings& m_settings;
    FrontmostApplication& m_frontmost;
    DesktopEntries& m_entries;
    Clock& m_clock;
    UsageEvents& m_events;
    std::optional<QDateTime> m_pausedSince; // wall clock
    std::optional<GameFound> m_pausedBy;
};

} // namespace nivola::weather
