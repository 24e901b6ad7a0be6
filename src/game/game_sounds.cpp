/*
 * Turns sound names into files and plays them through the output, with effects kept in pools by
 * name and the music in a single looping player. `play` passes the mute switch, the repeat guard
 * and then the pool, and gives up quietly at whichever stops it. `m_playingMusic` records whether
 * music is wanted, apart from whether it is heard, so muting and unmuting do not lose it.
 */
#include "game/game_sounds.h"

#include "game/game_resources.h"
#include "game/layer.h"
#include "platform/clock.h"
#include "platform/defaults.h"

namespace nivola::game {

namespace {

constexpr char mutedKey[] = "gameMuted";
constexpr char soundsFolder[] = "sounds";
// Clock readings are sums of floating steps; a repeat exactly at the guard plays.
constexpr double timeSlack = 1e-9;

} // namespace

GameSounds::GameSounds(Defaults& defaults, Clock& clock, SoundOutput& output, const GameResources& resources)
    : m_defaults(defaults)
    , m_clock(clock)
    , m_output(output)
    , m_resources(resources)
    , m_muted(defaults.boolean(mutedKey).value_or(false))
{
}

GameSounds::~GameSounds() = default;

std::optional<QString> GameSounds::fileURL(const QString& name) const
{
    for (const char* extension : {"m4a", "caf", "wav"}) {
        if (auto path = m_resources.path(soundsFolder, name + u'.' + QLatin1String(extension)))
            return path;
    }
    return std::nullopt;
}

QString GameSounds::specialName(int age) const
{
    // For age 2 this tries special_3, special_2 and special_1, so an age without a sound of its
    // own borrows an earlier one.
    for (int n = age + 1; n >= 1; --n) {
        QString name = QStringLiteral("special_%1").arg(n);
        if (fileURL(name))
            return name;
    }
    return QStringLiteral("special_1");
}

void GameSounds::setMuted(bool muted)
{
    m_muted = muted;
    m_defaults.setBoolean(mutedKey, muted);
    if (!m_music)
        return;
    // Unmuting brings the music back only if it was wanted; paused music stays silent.
    if (muted)
        m_music->pause();
    else if (m_playingMusic)
        m_music->play();
}

void GameSounds::startMusic()
{
    // Set even when muted, so that `setMuted(false)` can start the music later.
    m_playingMusic = true;
    if (!m_music) {
        if (const auto file = fileURL(QStringLiteral("music_battle"))) {
            m_music = m_output.makePlayer(*file, true);
            if (m_music)
                m_music->setVolume(musicVolume);
        }
    }
    if (!m_muted && m_music)
        m_music->play();
}

void GameSounds::pauseMusic()
{
    m_playingMusic = false;
    if (m_music)
        m_music->pause();
}

void GameSounds::stop()
{
    m_playingMusic = false;
    if (m_music) {
        m_music->stop();
        m_music.reset();
    }
    for (auto& [name, pool] : m_players) {
        for (auto& player : pool)
            player->stop();
    }
    m_players.clear();
    m_files.clear();
}

void GameSounds::play(const QString& name, float volume)
{
    if (m_muted)
        return;
    const double now = m_clock.now();
    if (const auto found = m_last.constFind(name); found != m_last.cend() && now - *found < repeatGuard - timeSlack)
        return;
    // A dropped repeat does not move the stamp: after a play at 0 s, one at 0.05 is dropped and
    // one at 0.08 plays.
    m_last.insert(name, now);
    auto& pool = m_players[name];
    if (pool.empty()) {
        const auto file = fileURL(name);
        if (!file)
            return;
        auto player = m_output.makePlayer(*file, false);
        if (!player)
            return;
        pool.push_back(std::move(player));
        m_files.insert(name, *file);
    }
    SoundPlayer* chosen = nullptr;
    for (const auto& player : pool) {
        if (!player->isPlaying()) {
            chosen = player.get();
            break;
        }
    }
    if (!chosen) {
        // With four players busy the new sound is dropped, and none of them is cut short.
        if (int(pool.size()) >= poolLimit)
            return;
        auto player = m_output.makePlayer(m_files.value(name), false);
        if (!player)
            return;
        chosen = player.get();
        pool.push_back(std::move(player));
    }
    chosen->setVolume(volume);
    // A reused player may stand at its end, and `play` goes on from where it stands.
    chosen->rewind();
    chosen->play();
}

} // namespace nivola::game
