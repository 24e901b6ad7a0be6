#include "play/layer.h"
#include "support/layer.h"

#include "play/first_play.h"
#include "play/first_play_view.h"
#include "play/play_fixtures.h"
#include "support/manual_compositor.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace nivola::test {
namespace {

using namespace Qt::StringLiterals;

constexpr int patience = 10000; // ms for the window manager on a busy machine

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

} // namespace
} // namespace nivola::test
