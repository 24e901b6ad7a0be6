#include "desktop_fixtures.h"
#include "play/layer.h"
#include "support/layer.h"

#include "play/avatar_grid.h"
#include "play/first_play.h"
#include "play/first_play_view.h"
#include "play/play_fixtures.h"
#include "support/manual_compositor.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace nivola::test {
namespace {

using namespace Qt::StringLiterals;

QByteArray property(xcb_window_t window, const QString& name)
{
    QByteArray output;
    runTool(u"xprop"_s, {u"-id"_s, QString::number(window), name}, &output);
    return output;
}

// The first online match panel on the session's desktop: a managed window that takes typing,
// above the others, on every workspace and off the taskbar.
TEST(FirstPlayDesktop, ThePanelTakesTypingAndFloatsOnEveryWorkspace)
{
    PlayerFixture fixture;
    ManualCompositor compositor;
    FirstPlay gate(
        {fixture.player(), fixture.m_fixture.defaults, fixture.m_clock, [](int) { return QImage(); }, compositor});
    gate.show({});
    ASSERT_TRUE(gate.panel());
    const auto window = xcb_window_t(gate.panel()->winId());
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == window; }, patience)) << "the panel is active";

    runTool(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"20"_s, u"snowy"_s});
    EXPECT_TRUE(waitUntil([&] { return gate.view()->name() == u"snowy"_s; }, patience));
    EXPECT_TRUE(gate.view()->canSave());

    EXPECT_TRUE(property(window, u"_NET_WM_DESKTOP"_s).contains("4294967295"));
    const QByteArray states = property(window, u"_NET_WM_STATE"_s);
    EXPECT_TRUE(states.contains("_NET_WM_STATE_SKIP_TASKBAR")) << states.toStdString();
    EXPECT_TRUE(states.contains("_NET_WM_STATE_ABOVE")) << states.toStdString();
}

// A point of `part` on the screen, in X's pixels.
QPoint onScreen(const QWidget& part, QPoint inside)
{
    return part.mapToGlobal(inside) * part.devicePixelRatioF();
}

// Only a drag of the panel's background moves it: a quick click on the avatar grid picks an
// avatar and leaves the panel where it stands, whole, and the next click is the user's.
TEST(FirstPlayDesktop, AQuickClickOnTheGridPicksAnAvatarAndOnlyADragOfTheBackgroundMovesThePanel)
{
    PlayerFixture fixture;
    ManualCompositor compositor;
    FirstPlay gate(
        {fixture.player(), fixture.m_fixture.defaults, fixture.m_clock, [](int) { return QImage(); }, compositor});
    gate.show({});
    ASSERT_TRUE(gate.panel());
    const auto window = xcb_window_t(gate.panel()->winId());
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == window; }, patience));
    FirstPlayView& view = *gate.view();

    ASSERT_TRUE(click(onScreen(*view.avatarButton(), view.avatarButton()->rect().center())));
    ASSERT_TRUE(waitUntil([&] { return view.picking() && view.grid()->isVisible(); }, patience));
    ASSERT_TRUE(waitUntil([&] { return view.height() == gate.panel()->height(); }, patience));
    const QRect shown = rootGeometry(window); // taller with the grid, and kept on the screen
    constexpr int picked = 5; // of the first group, which every player has
    ASSERT_TRUE(view.grid()->isUnlocked(picked));
    ASSERT_TRUE(click(onScreen(*view.grid(), view.grid()->cellRect(picked).center())));
    ASSERT_TRUE(waitUntil([&] { return !view.picking(); }, patience)) << "the click did not pick";
    EXPECT_EQ(view.shownAvatar(), picked);
    // The pointer goes elsewhere: a panel held by a move would follow it.
    runTool(u"xdotool"_s, {u"mousemove"_s, u"--sync"_s, u"40"_s, u"40"_s});
    ASSERT_TRUE(click(onScreen(*view.avatarButton(), view.avatarButton()->rect().center())));
    EXPECT_TRUE(waitUntil([&] { return view.picking(); }, patience)) << "the next click was eaten";
    EXPECT_EQ(rootGeometry(window).topLeft(), shown.topLeft()) << "the panel moved";
    EXPECT_TRUE(waitUntil([&] { return view.height() == gate.panel()->height(); }, patience))
        << "the panel is cut: " << gate.panel()->height() << " of " << view.height();

    // A drag of its background takes it along: once the press has turned into a drag, the window
    // manager moves the panel with the pointer.
    struct Moves final : QObject {
        int seen = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            seen += event->type() == QEvent::MouseMove;
            return false;
        }
    } moves;
    gate.panel()->windowHandle()->installEventFilter(&moves);
    const QPoint from = onScreen(view, QPoint(view.width() - 20, 50));
    const auto moveTo = [](QPoint to) {
        runTool(u"xdotool"_s, {u"mousemove"_s, u"--sync"_s, QString::number(to.x()), QString::number(to.y())});
    };
    moveTo(from);
    runTool(u"xdotool"_s, {u"mousedown"_s, u"1"_s});
    ASSERT_TRUE(waitUntil([] { return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton); }, patience));
    const int before = moves.seen;
    moveTo(from - QPoint(20, 0));
    EXPECT_TRUE(waitUntil([&] { return moves.seen > before; }, patience));
    bool moved = false;
    for (int step = 1; step <= 20 && !moved; ++step) {
        moveTo(from - QPoint(20 + 5 * step, -2 * step));
        moved = waitUntil([&] { return rootGeometry(window).x() < shown.x() - 10; }, 200);
    }
    runTool(u"xdotool"_s, {u"mouseup"_s, u"1"_s});
    EXPECT_TRUE(moved) << "a drag of the background did not move the panel";
}

} // namespace
} // namespace nivola::test
