#include "friends/layer.h"
#include "support/layer.h"

#include "core/attention_queue.h"
#include "friends/friend_request_snowman.h"
#include "friends/question_bubble.h"
#include "friends/question_snowman_panel.h"
#include "network/network_fixtures.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace nivola::friends {
namespace {

using namespace Qt::StringLiterals;

constexpr int patience = 15000; // ms on a busy machine

// The middle of `widget` on the screen, in root pixels.
QPoint middleOf(const QWidget& widget)
{
    return widget.mapToGlobal(widget.rect().center()) * widget.devicePixelRatio();
}

bool movePointer(QPoint point)
{
    return test::runTool(u"xdotool"_s, {u"mousemove"_s, QString::number(point.x()), QString::number(point.y())}) == 0;
}

TEST(FriendsDesktop, TheQuestionSnowmanTakesClicksOnlyOnItsBubbleAndLeavesTheKeyboardAlone)
{
    const std::unique_ptr<Desktop> desktop = Desktop::open(Clock::system());
    const auto terminals = test::sessionTerminals();
    ASSERT_TRUE(terminals);
    ASSERT_TRUE(test::activate(terminals->one));
    test::EventsFixture fixture{Clock::system()};
    AttentionQueue attention{Clock::system()};
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    FriendRequestSnowman snowman{{
        .figures = {desktop->levels(), desktop->compositor(), Clock::system()},
        .attention = attention,
        .events = fixture.events,
        .reviewOnScreen = [] { return false; },
        .screen = [screen] { return std::optional(screen); },
    }};
    std::vector<bool> answers;
    snowman.showRequest(5, u"Ana"_s, [&](bool accept) { answers.push_back(accept); });
    QuestionSnowmanPanel* panel = snowman.current();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return panel->model().shown() && !panel->bubble().pop().moving(); }, patience));
    const auto window = xcb_window_t(panel->windowHandle()->winId());
    const qreal ratio = panel->devicePixelRatio();
    const QRect onRoot(QPoint(screen.right() + 1 - panel->width(), screen.bottom() + 1 - panel->height()) * ratio,
        panel->size() * ratio);
    EXPECT_EQ(test::rootGeometry(window), onRoot);
    EXPECT_EQ(test::activeWindow(), terminals->one) << "showing takes nothing from the xterm";

    // The empty corner above the bubble passes the pointer on; the bubble takes it.
    ASSERT_TRUE(movePointer(onRoot.topLeft() + QPoint(4, 4)));
    EXPECT_TRUE(test::waitUntil([&] { return test::topWindowUnderPointer() != window; }, patience));
    ASSERT_TRUE(movePointer(middleOf(panel->bubble().line())));
    EXPECT_TRUE(test::waitUntil([&] { return test::topWindowUnderPointer() == window; }, patience));

    ASSERT_TRUE(test::click(middleOf(panel->bubble().yesButton())));
    ASSERT_TRUE(test::waitUntil([&] { return !answers.empty(); }, patience));
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(test::activeWindow(), terminals->one) << "the first click answers without taking the focus";
    EXPECT_TRUE(test::waitUntil([&] { return snowman.current() == nullptr; }, patience));
}

} // namespace
} // namespace nivola::friends
