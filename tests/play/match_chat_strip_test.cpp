/*
 * Places a MatchChat inside a Glacivar strip and checks where it lies, which points it claims and
 * that it closes with the strip. ChatStrip builds the parts on null platform services and steps
 * the clock past the slide-in, so each test starts with the strip at rest.
 */
#include "core/attention_queue.h"
#include "game/glacivar.h"
#include "platform/null_desktop.h"
#include "play/match_chat.h"
#include "play/player.h"

#include "game_link_world.h"
#include "play/layer.h"
#include "support/manual_compositor.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace nivola::play {
namespace {

using namespace Qt::StringLiterals;

// A strip of an online match with its chat, on the null desktop.
struct ChatStrip {
    ChatStrip()
        : attention(link.world.clock)
        , player(link.world.defaults, link.world.clock)
        , made(link.services(), GameLink::Role::host, u"Robin"_s, GameLink::Kind::friendMatch)
        , chat({link.world.clock, player, [](int) { return QImage(); }, nullptr}, made)
        , frames(link.world.clock, input)
        , strip(game::Glacivar::Services{link.world.services(), levels, compositor, input, attention, frames}, &made,
              &chat)
    {
        link.world.clock.advance(game::Glacivar::slideInTime + 0.05);
    }

    // The order matters: each member may be given references to those above it, and destruction
    // runs backwards, so the strip goes first and the link's world last.
    LinkWorld link;
    NullWindowLevels levels;
    test::ManualCompositor compositor;
    NullInputState input;
    AttentionQueue attention;
    Player player;
    GameLink made;
    MatchChat chat;
    deskkit::DeskClock frames;
    game::Glacivar strip;
};

TEST(MatchChatStrip, TheChatIsDrawnInTheStripsWindowAtItsRightEnd)
{
    ChatStrip s;
    const QRect frame = game::Glacivar::stripFrame();
    ASSERT_EQ(s.strip.chat(), &s.chat);
    EXPECT_EQ(s.chat.parentWidget(), &s.strip.panel());
    EXPECT_FALSE(s.chat.isWindow());
    EXPECT_FALSE(s.chat.internalWinId()) << "no window of its own";
    // The top is at 344 - 22 - 176 = 146, counted down from the window's top.
    EXPECT_EQ(s.chat.geometry(), QRect(frame.width() - 8 - 250, 344 - 22 - 176, 250, 176));
    // The toggle: 28 pt square in the chat's top right corner.
    EXPECT_TRUE(s.chat.covers({frame.width() - 8 - 14.0, 22 + 176 - 14.0}));
    // covers() counts y up from the bottom: 22 + 176 - 14 = 184 is 160 from the top, the toggle's
    // middle, while 22 + 14 = 36 lies low in the closed panel.
    EXPECT_FALSE(s.chat.covers({frame.width() - 8 - 14.0, 22 + 14.0})) << "the closed panel lets the game have it";
    EXPECT_EQ(s.chat.coveredArea(), QRegion(frame.width() - 8 - 28, 344 - 22 - 176, 28, 28, QRegion::Ellipse));
}

TEST(MatchChatStrip, HidingOrClosingTheStripClosesTheChat)
{
    ChatStrip s;
    s.chat.setOpen(true);
    s.strip.hide();
    EXPECT_FALSE(s.chat.open());
    // hide() left the chat closed, so it is opened again to give close() something to do.
    s.strip.open();
    s.chat.setOpen(true);
    s.strip.close();
    EXPECT_FALSE(s.chat.open());
}

} // namespace
} // namespace nivola::play
