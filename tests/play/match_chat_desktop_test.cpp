#include "core/attention_queue.h"
#include "desktop_fixtures.h"
#include "game/glacivar.h"
#include "platform/compositor.h"
#include "platform/desktop.h"
#include "platform/frontmost_application.h"
#include "play/chat_button.h"
#include "play/game_link.h"
#include "play/match_chat.h"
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

// The middle of a part of the chat, on the screen in X's pixels.
QPoint onScreen(const QWidget& part)
{
    return part.mapToGlobal(part.rect().center()) * part.devicePixelRatioF();
}

// The scene's opaque pixels within `area` (the strip window's points) and how many of them the
// screen shows as the scene has them: the lane as the user sees it, whatever lies behind.
struct Shown {
    int opaque = 0;
    int same = 0;
};
Shown shownOf(game::Glacivar& strip, const QRegion& area)
{
    const QImage picture = strip.panel().picture().copy();
    const QImage screen = grabScreen().convertToFormat(QImage::Format_ARGB32);
    const qreal ratio = picture.devicePixelRatio();
    const QPoint origin = strip.panel().geometry().topLeft();
    Shown shown;
    for (const QRect& r : area) {
        for (int y = int(r.top() * ratio); y < int((r.bottom() + 1) * ratio); ++y) {
            for (int x = int(r.left() * ratio); x < int((r.right() + 1) * ratio); ++x) {
                const QRgb scene = picture.pixel(x, y);
                if (qAlpha(scene) < 255)
                    continue;
                ++shown.opaque;
                const QPoint at = (origin * ratio) + QPoint(x, y);
                if (screen.rect().contains(at) && (screen.pixel(at) & RGB_MASK) == (scene & RGB_MASK))
                    ++shown.same;
            }
        }
    }
    return shown;
}

// An online match's strip on the session's desktop: the chat at its right end is drawn in the
// strip's window, so the lane there (the opponent's igloo, its turrets and owner) shows wherever
// the chat draws nothing, open or closed, with a compositor and without.
TEST(MatchChatDesktop, TheLaneShowsAroundTheChatOpenOrClosedWithAndWithoutACompositor)
{
    const std::unique_ptr<Desktop> desktop = Desktop::open(Clock::system());
    game::GameSceneWorld world;
    const game::GameScene::Services scene{world.defaults, Clock::system(), world.sounds, world.resources, world.art,
        world.rigs, world.avatars, world.usage, world.random, [] { return std::uint64_t(5); }};
    play::GameLink link(
        {Clock::system(), world.usage, {}, [] { return std::optional<play::GameLink::OwnProfile>(); }, {}, {}},
        game::MatchLink::Role::host, u"Robin"_s, game::MatchLink::Kind::friendMatch);
    play::Player player(world.defaults, Clock::system());
    play::MatchChat chat({Clock::system(), player, [](int) { return QImage(); }, &desktop->frontmost()}, link);
    AttentionQueue attention(Clock::system());
    deskkit::DeskClock frames(Clock::system(), desktop->input(), &desktop->frames());
    game::Glacivar strip(
        {scene, desktop->levels(), desktop->compositor(), desktop->input(), attention, frames}, &link, &chat);
    const QRect frame = game::Glacivar::stripFrame();
    ASSERT_TRUE(waitUntil([&] { return strip.panel().geometry() == frame && chat.isVisible(); }, patience));

    // The lane's opaque pixels there: the igloo, its turrets and owner, or the part of them above
    // the open panel.
    const auto lanesShows = [&](const char* state, int least) {
        SCOPED_TRACE(state);
        // All of the chat's place but what it draws on.
        const QRegion around = QRegion(chat.geometry()) - chat.coveredArea();
        Shown shown;
        EXPECT_TRUE(waitUntil(
            [&] {
                shown = shownOf(strip, around);
                return shown.opaque > 0 && shown.same >= shown.opaque * 49 / 50;
            },
            patience))
            << shown.same << " of the lane's " << shown.opaque << " pixels there show";
        EXPECT_GE(shown.opaque, least) << "the igloo's end of the lane lies under the chat";
    };
    constexpr int closedLeast = 3000;
    constexpr int openLeast = 500;
    lanesShows("closed, with a compositor", closedLeast);
    chat.setOpen(true);
    lanesShows("open, with a compositor", openLeast);
    {
        const CompositorStopped stopped;
        ASSERT_TRUE(stopped.stopped());
        ASSERT_TRUE(waitUntil([&] { return !desktop->compositor().active(); }, patience));
        lanesShows("open, without a compositor", openLeast);
        chat.setOpen(false);
        lanesShows("closed, without a compositor", closedLeast);
    }
    EXPECT_TRUE(waitUntil([&] { return desktop->compositor().active(); }, patience));
    strip.close();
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
        {Clock::system(), world.usage, {}, [] { return std::optional<play::GameLink::OwnProfile>(); }, {}, {}},
        game::MatchLink::Role::host, u"Robin"_s, game::MatchLink::Kind::friendMatch);
    QObject::connect(&link, &play::GameLink::sending, [&](const play::Message& message) { sent.push_back(message); });
    play::Player player(world.defaults, Clock::system());
    play::MatchChat chat({Clock::system(), player, [](int) { return QImage(); }, &desktop->frontmost()}, link);
    AttentionQueue attention(Clock::system());
    deskkit::DeskClock frames(Clock::system(), desktop->input(), &desktop->frames());
    game::Glacivar strip(
        {scene, desktop->levels(), desktop->compositor(), desktop->input(), attention, frames}, &link, &chat);

    ASSERT_TRUE(waitUntil([&] { return chat.isVisible() && chat.toggle()->isVisible(); }, patience));
    // The strip slides in; the toggle stands still once it is there.
    const QRect frame = game::Glacivar::stripFrame();
    ASSERT_TRUE(waitUntil([&] { return strip.panel().geometry() == frame; }, patience));
    EXPECT_EQ(activeWindow(), terminals->one) << "opening takes nothing from the xterm";

    ASSERT_TRUE(click(onScreen(*chat.toggle())));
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
