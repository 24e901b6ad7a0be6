#include "kit/dark_glass.h"
#include "kit/glass_window.h"
#include "kit/layer.h"
#include "platform/clock.h"
#include "platform/compositor.h"
#include "platform/desktop.h"
#include "platform/figure_levels.h"
#include "platform/window_levels.h"
#include "platform/x11/connection.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <QWindow>
#include <cstring>
#include <gtest/gtest.h>

namespace nivola::kit {
namespace {

using namespace Qt::StringLiterals;

constexpr int patience = 10000; // ms for the window manager and the compositor on a busy machine
// Lightness, of 255, that text behind the glass may still vary it by: none can be read at that.
constexpr int unreadable = 6;

// An empty panel of glass, 320 × 180 pt, standing over the lines of text at the top of an xterm,
// its bottom edge over the xterm's white below them.
class GlassWindowDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::waitUntil([&] { return text.window() != 0; }, patience)) << "the xterm did not come";
        ASSERT_TRUE(test::activate(text.window()));
        const QRect terminal = text.area();
        ASSERT_GE(terminal.width(), 500);
        ASSERT_GE(terminal.height(), 300);
        panel = QRect(terminal.topLeft() + QPoint(60, 20), QSize(320, 180));
        ASSERT_TRUE(test::isTerminalWhite(test::grabScreen().pixelColor(beyondShadow())))
            << "the text reaches below the panel";
        ASSERT_TRUE(test::waitUntil([&] { return test::lightnessRange(test::grabScreen(), inside()) > 100; }, patience))
            << "no text shows where the panel goes";

        window.setContent(new QWidget, panel.size());
        window.movePanelTo(panel.topLeft());
        window.winId();
        desktop->levels().setLevel(*window.windowHandle(), figureLevel::card);
        window.show();
        desktop->levels().raise(*window.windowHandle());
        ASSERT_TRUE(test::waitUntil([&] { return glassShows(); }, patience)) << "the panel did not show";
    }

    // The panel's glass away from its rounded corners, over the xterm's text.
    QRect inside() const { return panel.adjusted(20, 20, -20, -40); }
    bool glassShows() const { return test::grabScreen().pixelColor(panel.center()).lightness() < 100; }
    // Just below the panel's bottom edge, and beyond the shadow's reach.
    QPoint underEdge() const { return QPoint(panel.center().x(), panel.bottom() + 6); }
    QPoint beyondShadow() const
    {
        return QPoint(panel.center().x(), panel.bottom() + GlassWindow::margins().bottom() + 4);
    }
    int textBehindGlass() const { return test::lightnessRange(test::grabScreen(), inside()); }

    std::unique_ptr<Desktop> desktop = Desktop::open(Clock::system());
    test::TextTerminal text{u"nivola-glass-text"_s, QPoint(300, 420), QSize(100, 30), 12};
    GlassWindow window{desktop->compositor(), 16};
    QRect panel;
};

// Under a compositor that blurs nothing the glass covers the text behind it whole, casts a soft
// shadow round it that passes clicks through, and asks for a blur of its own shape; without a
// compositor nothing of the text shows either, and the shadow's room is cut away.
TEST_F(GlassWindowDesktop, NoTextBehindItCanBeReadAndItsShadowFallsOnWhatLiesBelow)
{
    ASSERT_TRUE(desktop->compositor().active()) << "the session runs picom";
    ASSERT_FALSE(desktop->compositor().blursBehind()) << "picom says nothing of blurring";
    EXPECT_LE(textBehindGlass(), unreadable);
    const QImage screen = test::grabScreen();
    EXPECT_LT(screen.pixelColor(underEdge()).lightness(), 225) << "no shadow under the panel";
    EXPECT_TRUE(test::isTerminalWhite(screen.pixelColor(beyondShadow()))) << "the shadow reaches too far";

    // A click on the glass reaches the panel; one on the shadow, the xterm under it.
    const auto underPointer = [](QPoint at) {
        test::runTool(u"xdotool"_s, {u"mousemove"_s, QString::number(at.x()), QString::number(at.y())});
        return test::topWindowUnderPointer();
    };
    const auto panelWindow = xcb_window_t(window.windowHandle()->winId());
    EXPECT_TRUE(test::waitUntil([&] { return underPointer(panel.center()) == panelWindow; }, patience))
        << "the glass takes no click";
    EXPECT_TRUE(test::waitUntil([&] { return underPointer(underEdge() + QPoint(0, 2)) != panelWindow; }, patience))
        << "the shadow stops clicks";

    {
        const test::CompositorStopped stopped;
        ASSERT_TRUE(stopped.stopped());
        ASSERT_TRUE(test::waitUntil([&] { return !desktop->compositor().active(); }, patience));
        EXPECT_TRUE(test::waitUntil(
            [&] { return test::isTerminalWhite(test::grabScreen().pixelColor(underEdge())); }, patience))
            << "the shadow's room shows " << qPrintable(test::grabScreen().pixelColor(underEdge()).name());
        EXPECT_TRUE(glassShows());
        EXPECT_LE(textBehindGlass(), unreadable);
    }
    EXPECT_TRUE(test::waitUntil([&] { return desktop->compositor().active(); }, patience));
}

// Where the compositor offers to blur behind windows, as KWin names it on the root, the glass
// asks for the blur over its own shape and lets the blurred desktop show through.
TEST_F(GlassWindowDesktop, AsksForABlurOfItsShapeAndIsTranslucentWhereOneIsOffered)
{
    xcb_connection_t* c = x11::connection();
    const char* name = "_KDE_NET_WM_BLUR_BEHIND_REGION";
    x11::Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
    ASSERT_TRUE(atom);
    x11::Reply<xcb_get_property_reply_t> asked(xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(window.winId()), atom->atom, XCB_ATOM_CARDINAL, 0, 4096), nullptr));
    ASSERT_TRUE(asked);
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(asked.get()));
    const int count = xcb_get_property_value_length(asked.get()) / 4;
    ASSERT_GT(count, 0);
    ASSERT_EQ(count % 4, 0);
    QRegion blurred;
    for (int i = 0; i < count; i += 4)
        blurred += QRect(int(values[i]), int(values[i + 1]), int(values[i + 2]), int(values[i + 3]));
    EXPECT_EQ(blurred.boundingRect(), window.panelRect()) << "the blur is asked for the glass alone";
    EXPECT_FALSE(blurred.contains(window.panelRect().topLeft())) << "its corners are round";

    const auto offer = [](bool on) {
        const QStringList set{u"-root"_s, u"-f"_s, u"_KDE_NET_WM_BLUR_BEHIND_REGION"_s, u"32c"_s, u"-set"_s,
            u"_KDE_NET_WM_BLUR_BEHIND_REGION"_s, u"0"_s};
        return test::runTool(
                   u"xprop"_s, on ? set : QStringList{u"-root"_s, u"-remove"_s, u"_KDE_NET_WM_BLUR_BEHIND_REGION"_s})
            == 0;
    };
    ASSERT_TRUE(offer(true));
    const bool offered = test::waitUntil([&] { return desktop->compositor().blursBehind(); }, patience);
    const int alpha = window.glass().fill().alpha();
    ASSERT_TRUE(offer(false));
    ASSERT_TRUE(offered) << "the offer on the root went unseen";
    EXPECT_EQ(alpha, DarkGlass::translucentAlpha);
    EXPECT_TRUE(test::waitUntil([&] { return !desktop->compositor().blursBehind(); }, patience));
    EXPECT_EQ(window.glass().fill().alpha(), 255);
}

} // namespace
} // namespace nivola::kit
