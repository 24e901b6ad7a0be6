#pragma once

#include "game/layer.h"

#include <QHash>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace nivola::platform {
class Clock;
class Defaults;
} // namespace nivola::platform

namespace nivola::game {

class GameResources;

// One sound ready to play from a file.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual bool isPlaying() const = 0;
    // Plays from where it stands: the start, or where it was paused.
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void rewind() = 0;
    virtual void setVolume(float volume) = 0;
};

// Where sounds are heard. Without a device it makes no players.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // A player for the file, looping for ever when asked; none when it cannot be played.
    virtual std::unique_ptr<SoundPlayer> makePlayer(const QString& file, bool looping) = 0;
};

// The game's music and effects: a pool of at most four players a name so effects overlap, a
// repeat of one name within 0.07 s dropped, and the player's mute switch, remembered.
class GameSounds {
public:
    static constexpr int poolLimit = 4;
    static constexpr double repeatGuard = 0.07; // s
    static constexpr float musicVolume = 0.3F;

    GameSounds(Defaults& defaults, Clock& clock, SoundOutput& output, const GameResources& resources);
    ~GameSounds();

    bool muted() const { return m_muted; }
    void setMuted(bool muted);
    bool playingMusic() const { return m_playingMusic; }

    void startMusic();
    void pauseMusic();
    void stop();
    void play(const QString& name, float volume);

    // The file of a sound: the first of its names with "m4a", "caf" and "wav".
    std::optional<QString> fileURL(const QString& name) const;
    // "special_" and the highest of age + 1, age, … 1 that has a file, else 1.
    QString specialName(int age) const;

private:
    Defaults& m_defaults;
    Clock& m_clock;
    SoundOutput& m_output;
    const GameResources& m_resources;
    bool m_muted;
    std::map<QString, std::vector<std::unique_ptr<SoundPlayer>>> m_players;
    QHash<QString, QString> m_files; // the file each pool was made from
    QHash<QString, double> m_last;
    std::unique_ptr<SoundPlayer> m_music;
    bool m_playingMusic = false;
};

} // namespace nivola::game
