#include "core/attention_queue.h"
#include "game/glacivar.h"
#include "platform/desktop.h"
#include "platform/frontmost_application.h"
#include "play/chat_button.h"
#include "play/match_chat.h"
#include "play/match_link.h"
#include "play/player.h"

#include "game/game_scene_fixture.h"
#include "play/layer.h"
#include "support/layer.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

namespace nivola::test {
namespace {

using namespace Qt::StringLiterals;

constexpr int patience = 10000; // ms for the window manager on a busy machine

// The middle of a part of the chat, on the screen in X's pixels. The chat's window stands inside
// the strip's, so its place is the strip's place and its own.
QPoint onScreen(game::Glacivar& strip, const QWidget& part)
{
    const QWidget& chat = *part.window();
    const QPoint inStrip = chat.geometry().topLeft() + part.mapTo(&chat, part.rect().center());
    return (strip.panel().position() + inStrip) * chat.devicePixelRatioF();
}

// An online match's strip on the session's desktop, on the real clock: the chat opens over an
// xterm, takes the keyboard for typing and gives it back when it closes.
TEST(MatchChatDesktop, TheOpenChatTakesTheKeyboardAndGivesItBackToTheXterm)
{
    const std::unique_ptr<Desktop> desktop = Desktop::open(Clock::system());
    const auto terminals = sessionTerminals();
    ASSERT_TRUE(terminals);
    ASSERT_TRUE(activate(terminals->one));

    game::GameSceneWorld world;
    const game::GameScene::Services scene{world.defaults, Clock::system(), world.sounds, world.resources, world.art,
        world.rigs, world.avatars, world.usage, world.random, [] { return std::uint64_t(5); }};
    std::vector<play::Message> sent;
    play::GameLink link(
        {Clock::system(), world.usage, {}, [] { return std::optional<play::GameLink::Profile>(); }, {}, {}},
        game::MatchLink::Role::host, u"Robin"_s, game::MatchLink::Kind::friendMatch);
    link.send = [&](const play::Message& message) { sent.push_back(message); };
    play::Player player(world.defaults, Clock::system());
    play::MatchChat chat({Clock::system(), player, [](int) { return QImage(); }, &desktop->frontmost()}, link);
    AttentionQueue attention(Clock::system());
    game::Glacivar strip({scene, desktop->levels(), desktop->compositor(), desktop->input(), attention}, &link, &chat);

    ASSERT_TRUE(waitUntil([&] { return chat.isVisible() && chat.toggle()->isVisible(); }, patience));
    // The strip slides in; the toggle stands still once it is there.
    const QRect frame = game::Glacivar::stripFrame();
    ASSERT_TRUE(waitUntil([&] { return strip.panel().geometry() == frame; }, patience));
    EXPECT_EQ(activeWindow(), terminals->one) << "opening takes nothing from the xterm";

    ASSERT_TRUE(click(onScreen(strip, *chat.toggle())));
    ASSERT_TRUE(waitUntil([&] { return chat.open(); }, patience)) << "a click on the toggle opens the chat";
    ASSERT_TRUE(waitUntil([&] { return chat.field()->hasFocus() && chat.isActiveWindow(); }, patience))
        << "the open chat takes the keyboard";
    ASSERT_EQ(runTool(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"30"_s, u"hello"_s}), 0);
    ASSERT_TRUE(waitUntil([&] { return chat.field()->text() == u"hello"_s; }, patience))
        << chat.field()->text().toStdString();
    ASSERT_EQ(runTool(u"xdotool"_s, {u"key"_s, u"Return"_s}), 0);
    ASSERT_TRUE(waitUntil([&] { return !sent.empty(); }, patience));
    EXPECT_EQ(sent.front(), (play::Message{{"t", "chat"}, {"text", "hello"}}));

    ASSERT_EQ(runTool(u"xdotool"_s, {u"key"_s, u"Escape"_s}), 0);
    ASSERT_TRUE(waitUntil([&] { return !chat.open(); }, patience)) << "Escape closes the chat";
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == terminals->one; }, patience))
        << "the xterm did not get the keyboard back";
    EXPECT_TRUE(waitUntil([&] { return !chat.isActiveWindow(); }, patience));

    strip.close();
    EXPECT_TRUE(activate(terminals->one));
}

} // namespace
} // namespace nivola::test
