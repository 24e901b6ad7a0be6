/*
 * Makes and retires the game strip, with or without an online link. The strip gets raw pointers to
 * its link and chat, so the three move together: closing shifts them from the current members to
 * the leaving ones, where they stay until the fade-out ends. The shared art, rigs, avatars and
 * sound output are built once and serve later strips too.
 */
#include "app/desk_glacivar.h"

#include "core/random_source.h"
#include "game/audio_sink_output.h"
#include "game/avatars.h"
#include "game/game_art.h"
#include "game/game_resources.h"
#include "game/game_rig.h"
#include "game/glacivar.h"
#include "game/match_link.h"

#include "app/layer.h"

namespace nivola::app {

DeskGlacivar::DeskGlacivar(Services services)
    : m_services(services)
{
}

DeskGlacivar::~DeskGlacivar() = default;

void DeskGlacivar::playComputer()
{
    // An existing strip is opened again, whether or not it was made with a link.
    if (m_strip) {
        m_strip->open();
        return;
    }
    // The match against the computer opens at once: no name, no server.
    makeStrip(nullptr, nullptr);
}

void DeskGlacivar::startOnline(std::shared_ptr<game::MatchLink> link, std::unique_ptr<game::StripChat> chat)
{
    // The old strip must let go of m_link and m_chat before they are overwritten below.
    closeStrip();
    m_link = std::move(link);
    m_chat = std::move(chat);
    makeStrip(m_link.get(), m_chat.get());
}

void DeskGlacivar::makeStrip(game::MatchLink* link, game::StripChat* chat)
{
    // m_resources stands for the whole group; it comes first because the art, rigs and avatars are
    // built from it.
    if (!m_resources) {
        m_resources = std::make_unique<game::GameResources>();
        m_art = std::make_unique<game::GameArt>(*m_resources);
        m_rigs = std::make_unique<game::GameRigs>(*m_resources, *m_art);
        m_avatars = std::make_unique<game::Avatars>(*m_resources);
        m_output = std::make_unique<game::AudioSinkOutput>();
    }
    m_strip = std::make_unique<game::Glacivar>(
        game::Glacivar::Services{
            .scene = {m_services.defaults, m_services.clock, *m_output, *m_resources, *m_art, *m_rigs, *m_avatars,
                m_services.events, RandomSource::system(), {}},
            .levels = m_services.levels,
            .compositor = m_services.compositor,
            .input = m_services.input,
            .attention = m_services.attention,
            .frames = m_services.frames,
        },
        link, chat);
    connect(m_strip.get(), &game::Glacivar::closeRequested, this, &DeskGlacivar::closeStrip);
}

void DeskGlacivar::closeStrip()
{
    if (!m_strip)
        return;
    // A strip still fading out goes at once, before its link.
    m_leaving.reset();
    m_leavingChat.reset();
    m_leavingLink = std::move(m_link);
    m_leavingChat = std::move(m_chat);
    // From here isOpen() is false, so a new strip can be made while this one fades.
    m_leaving = std::move(m_strip);
    // The scene's close button is still pressing: the strip goes once it has faded out.
    connect(m_leaving.get(), &game::Glacivar::closed, this, [this] {
        // Deletion is queued because the strip is still emitting closed; deleting it inside its
        // own signal would destroy an object whose code is running.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_leaving.reset();
                m_leavingChat.reset();
                m_leavingLink.reset();
            },
            Qt::QueuedConnection);
    });
    m_leaving->close();
}

} // namespace nivola::app
