#pragma once

#include "app/layer.h"
#include "app/ports/game_port.h"

#include <QObject>
#include <cstdint>
#include <memory>

namespace nivola::core {
class AttentionQueue;
class UsageEvents;
} // namespace nivola::core

namespace nivola::deskkit {
class DeskClock;
} // namespace nivola::deskkit

namespace nivola::platform {
class Clock;
class Compositor;
class Defaults;
class InputState;
class WindowLevels;
} // namespace nivola::platform

namespace nivola::game {
class Avatars;
class GameArt;
class GameResources;
class GameRigs;
class Glacivar;
class MatchLink;
class SoundOutput;
class StripChat;
} // namespace nivola::game

namespace nivola::app {

// The game strip on the desktop: one at a time, made when the user opens the game, forgotten
// once it has closed. The game's pictures and sounds are read on first use and kept.
class DeskGlacivar final : public QObject, public GamePort {
    Q_OBJECT
public:
    struct Services {
        Defaults& defaults;
        Clock& clock;
        UsageEvents& events;
        AttentionQueue& attention;
        WindowLevels& levels;
        Compositor& compositor;
        InputState& input;
        DeskClock& frames;
    };

    explicit DeskGlacivar(Services services);
    ~DeskGlacivar() override;

    void playComputer() override;
    void startOnline(std::shared_ptr<game::MatchLink> link, std::unique_ptr<game::StripChat> chat) override;
    bool isOpen() const override { return static_cast<bool>(m_strip); }
    void close() override { closeStrip(); }
    // The strip while it exists.
    game::Glacivar* strip() const { return m_strip.get(); }

private:
    void closeStrip();
    void makeStrip(game::MatchLink* link, game::StripChat* chat);

    Services m_services;
    std::unique_ptr<game::GameResources> m_resources;
    std::unique_ptr<game::GameArt> m_art;
    std::unique_ptr<game::GameRigs> m_rigs;
    std::unique_ptr<game::Avatars> m_avatars;
    std::unique_ptr<game::SoundOutput> m_output;
    // Each link and chat is declared before its strip, so that they go after the strip that
    // holds them.
    std::shared_ptr<game::MatchLink> m_link;
    std::unique_ptr<game::StripChat> m_chat;
    std::unique_ptr<game::Glacivar> m_strip;
    std::shared_ptr<game::MatchLink> m_leavingLink;
    std::unique_ptr<game::StripChat> m_leavingChat;
    std::unique_ptr<game::Glacivar> m_leaving; // fading out after its close
};

} // namespace nivola::app
