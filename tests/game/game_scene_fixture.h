/*
 * Gives scene tests a complete world to run a GameScene in, with sounds, usage events and the
 * online link replaced by recorders. GameSceneWorld owns the services and makes scenes from them;
 * what is played, captured or pressed ends up in plain lists that a test reads afterwards. A
 * FakeLink can be passed in to give a scene an online match whose state the test sets through its
 * fields.
 */
#pragma once

#include "core/usage_events.h"
#include "game/avatars.h"
#include "game/game_art.h"
#include "game/game_button.h"
#include "game/game_cards.h"
#include "game/game_hud.h"
#include "game/game_lanes.h"
#include "game/game_resources.h"
#include "game/game_rig.h"
#include "game/game_scene.h"
#include "game/game_sounds.h"
#include "game/match_link.h"
#include "platform/defaults.h"

#include "game/layer.h"
#include "support/fixed_random.h"
#include "support/manual_clock.h"

#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace nivola::game {

// Sounds heard by name; players are always ready and never finish.
class HeardSounds final : public SoundOutput {
public:
    // Writes into the lists of the HeardSounds that made it and keeps a reference to it, so it
    // must not outlive that object.
    class Player final : public SoundPlayer {
    public:
        Player(HeardSounds& heard, QString name)
            : m_heard(heard)
            , m_name(std::move(name))
        {
        }
        bool isPlaying() const override { return m_playing; }
        void play() override
        {
            m_playing = true;
            m_heard.played.push_back(m_name);
        }
        void pause() override
        {
            m_playing = false;
            m_heard.paused.push_back(m_name);
        }
        void stop() override { m_playing = false; }
        void rewind() override { }
        void setVolume(float) override { }

    private:
        HeardSounds& m_heard;
        QString m_name;
        bool m_playing = false;
    };

    std::unique_ptr<SoundPlayer> makePlayer(const QString& file, bool) override
    {
        // A sound goes by its file name without folder and last suffix: sounds/hit.wav is heard as
        // hit.
        return std::make_unique<Player>(*this, QFileInfo(file).completeBaseName());
    }
    bool heard(const QString& name) const { return played.contains(name); }

    QStringList played;
    QStringList paused;
};

// Keeps all names but only the latest properties, and does not call the base capture.
class KeptEvents final : public UsageEvents {
public:
    KeptEvents(Defaults& defaults, Clock& clock)
        : UsageEvents(defaults, clock)
    {
    }
    void capture(const QString& name, const QVariantMap& properties = {}) override
    {
        names.push_back(name);
        last = properties;
    }
    QStringList names;
    QVariantMap last;
};

// An online match's link as a test sets it.
class FakeLink final : public MatchLink {
public:
    void setScene(GameScene* newScene) override { scene = newScene; }
    Role role() const override { return linkRole; }
    Kind kind() const override { return linkKind; }
    Opponent opponent() const override { return other; }
    double opened() const override { return openedAt; }
    bool over() const override { return isOver; }
    bool blocked() const override { return isBlocked; }
    bool deserted() const override { return isDeserted; }
    QString ownName() const override { return QStringLiteral("Me"); }
    int ownAvatar() const override { return 1; }
    // Counts the call and still moves the match on, so play goes ahead under a fake link.
    void step(GameMatch& match, double dt) override
    {
        ++steps;
        match.step(dt);
    }
    void broadcast(GameMatch&, const std::vector<GameEvent>&, double) override { ++broadcasts; }
    // The order is only noted, not applied to the match; set takes to false to answer with a
    // refusal.
    bool press(GameMatch&, const GameOrder& order) override
    {
        orders.push_back(order);
        return takes;
    }
    void matchOver(GameMatch&, bool santaWon) override { won = santaWon; }
    void quit() override { ++quits; }

    GameScene* scene = nullptr;
    Role linkRole = Role::host;
    Kind linkKind = Kind::friendMatch;
    Opponent other{QStringLiteral("Robin"), 3};
    double openedAt = 0;
    bool isOver = false;
    bool isBlocked = false;
    bool isDeserted = false;
    bool takes = true;
    int steps = 0;
    int broadcasts = 0;
    int quits = 0;
    std::optional<bool> won;
    std::vector<GameOrder> orders;
};

// The program's own pictures and sounds with recorded sounds and events, a stepped clock and a
// fixed seed, so a scene plays the same match every run.
struct GameSceneWorld {
    GameSceneWorld()
        : defaults(folder.filePath(QStringLiteral("defaults.json")))
        , usage(defaults, clock)
        , art(resources)
        , rigs(resources, art)
        , avatars(resources)
    {
    }

    GameScene::Services services()
    {
        // The seed function points back into this world and counts up, so the first call gives 7
        // and the next 8. The world must therefore stay in place for as long as a scene may call
        // it.
        return {defaults, clock, sounds, resources, art, rigs, avatars, usage, random, [this] { return seed++; }};
    }
    std::unique_ptr<GameScene> scene(double width = 1440, MatchLink* link = nullptr)
    {
        return std::make_unique<GameScene>(QSizeF(width, GameScene::height), services(), link);
    }

    // Members are built in the order they are declared, not in that of the constructor's list: the
    // folder before the defaults stored in it, defaults and clock before usage, resources before
    // art, rigs and avatars.
    QTemporaryDir folder;
    test::ManualClock clock;
    Defaults defaults;
    KeptEvents usage;
    HeardSounds sounds;
    GameResources resources;
    GameArt art;
    GameRigs rigs;
    Avatars avatars;
    test::FixedRandom random;
    std::uint64_t seed = 7;
};

// The scene point at a button's centre.
inline QPointF centre(const GameButton& button)
{
    // The origin of a button is its centre, so mapping (0, 0) is enough.
    return button.sceneTransform().map(QPointF(0, 0));
}

} // namespace nivola::game
