/*
 * Ties a GameLink to a real GameScene and records what comes out of the link. The callbacks handed
 * over by services() fill reports, answer and hidden, while the connections made in wire() fill
 * sent and dones. Call link() or wire() before play() or notice(), which use the scene made there.
 * The callbacks hold this, so a LinkWorld must stay at one address while its link lives.
 */
#pragma once

#include "game/game_scene_fixture.h"
#include "play/game_link.h"
#include "play/layer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nivola::play {

using Role = GameLink::Role;
using Kind = GameLink::Kind;

struct Report {
    QString ticket;
    QString outcome;
    int seconds = 0;
};

// A link's world: a real scene on a stepped clock, what the link sent, reported and hid.
struct LinkWorld {
    GameLink::Services services()
    {
        // Seeds count up from 11, so runs repeat. The profile is read when the link asks, so a
        // test can change or reset it after the link is made.
        return {world.clock, world.usage, [this] { return seed++; }, [this] { return profile; },
            [this](const QString& ticket, const QString& outcome, int seconds, const GameLink::Answered& answered) {
                reports.push_back({ticket, outcome, seconds});
                answer = answered;
            },
            [this](const Peer& opponent, const QString& kind, const std::optional<QString>& ticket) {
                hidden.push_back(
                    opponent.name + QLatin1Char(' ') + kind + QLatin1Char(' ') + ticket.value_or(QStringLiteral("-")));
            }};
    }

    // A friend link with its scene; `sent` keeps what it sends.
    GameLink* link(Role role, Kind kind = Kind::friendMatch)
    {
        return wire(std::make_unique<GameLink>(services(), role, QStringLiteral("Robin"), kind));
    }
    GameLink* wire(std::unique_ptr<GameLink> made)
    {
        owned = std::move(made);
        // Connected before the ticket is set and the scene is made, so that anything sent during
        // those steps is recorded too.
        QObject::connect(owned.get(), &GameLink::sending, [this](const Message& message) { sent.push_back(message); });
        QObject::connect(owned.get(), &GameLink::done, [this] { ++dones; });
        owned->setTicket(QStringLiteral("T1"));
        scene = world.scene(1440, owned.get());
        return owned.get();
    }
    std::vector<std::string> sentTypes() const
    {
        std::vector<std::string> types;
        for (const Message& message : sent)
            types.push_back(message["t"]);
        return types;
    }
    // Frames of 1/60 s for `seconds`.
    void play(double seconds)
    {
        // The frame count is truncated: play(0.99) gives 59.4 and runs 59 frames. time carries on
        // from the previous call.
        for (int i = 0; i < int(seconds * 60); ++i) {
            time += 1.0 / 60;
            scene->update(time);
        }
    }
    QString notice() const { return scene->cards().holdLabel() ? scene->cards().holdLabel()->text() : QString(); }

    game::GameSceneWorld world;
    std::uint64_t seed = 11;
    std::optional<GameLink::OwnProfile> profile = GameLink::OwnProfile{QStringLiteral("Mia"), 4, 42};
    std::vector<Message> sent;
    std::vector<Report> reports;
    GameLink::Answered answer;
    std::vector<QString> hidden;
    int dones = 0;
    std::unique_ptr<GameLink> owned;
    std::unique_ptr<GameScene> scene; // goes before its link
    double time = 0;
};

} // namespace nivola::play
