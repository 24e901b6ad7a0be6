#include "platform/clock.h"
#include "platform/desk_window.h"
#include "platform/figure_window_control.h"
#include "platform/layer.h"
#include "platform/null_desktop.h"
#include "support/manual_compositor.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

class HalfRed final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), QColor(255, 0, 0, 128));
    }
};

// The desktop session is real: a translucent, click-through desk window over an xterm shows
// the xterm through it, and a click on it reaches the xterm.
TEST(DeskWindow, ShowsWhatIsBelowAndLetsClicksThrough)
{
    const auto one = test::clientNamed(u"nivola-xterm-one"_s);
    const auto two = test::clientNamed(u"nivola-xterm-two"_s);
    ASSERT_TRUE(one && two) << "the session's xterms are missing";
    const QRect terminal = test::rootGeometry(*one);
    ASSERT_FALSE(terminal.isEmpty());
    ASSERT_EQ(test::runTool(u"xdotool"_s, {u"windowactivate"_s, u"--sync"_s, QString::number(*two)}), 0);
    ASSERT_TRUE(test::waitUntil([&] { return test::activeWindow() == *two; }));

    HalfRed overlay;
    makeDeskWindow(overlay);
    overlay.setGeometry(terminal.adjusted(-20, -20, 20, 20));
    overlay.show();
    setInputRegion(*overlay.windowHandle(), QRegion());

    // The xterm's white shows through half-transparent red: (255, 127, 127).
    const QPoint probe = terminal.center();
    auto blended = [&] {
        const QColor c = test::grabScreen().pixelColor(probe);
        return c.red() > 230 && c.green() > 100 && c.green() < 160 && c.blue() > 100 && c.blue() < 160;
    };
    ASSERT_TRUE(test::waitUntil(blended)) << "screen shows " << qPrintable(test::grabScreen().pixelColor(probe).name());

    ASSERT_TRUE(test::click(probe));
    EXPECT_TRUE(test::waitUntil([&] { return test::activeWindow() == *one; })) << "the click did not reach the xterm";
    EXPECT_FALSE(overlay.isActiveWindow());
}

// A figure window given its regions before it first shows passes clicks from the moment it
// shows: showing it gives it the whole of itself as input again, so they are given anew.
TEST(DeskWindow, AFigureWindowShapedBeforeItShowsLetsClicksThroughFromTheStart)
{
    const auto one = test::clientNamed(u"nivola-xterm-one"_s);
    const auto two = test::clientNamed(u"nivola-xterm-two"_s);
    ASSERT_TRUE(one && two) << "the session's xterms are missing";
    const QRect terminal = test::rootGeometry(*one);
    ASSERT_EQ(test::runTool(u"xdotool"_s, {u"windowactivate"_s, u"--sync"_s, QString::number(*two)}), 0);
    ASSERT_TRUE(test::waitUntil([&] { return test::activeWindow() == *two; }));

    HalfRed overlay;
    makeDeskWindow(overlay);
    overlay.setGeometry(terminal.adjusted(-20, -20, 20, 20));
    overlay.winId();
    NullWindowLevels levels;
    test::ManualCompositor compositor;
    FigureWindowControl control(*overlay.windowHandle(), levels, compositor, Clock::system());
    control.setInputRegion(QRegion());
    overlay.show();
    ASSERT_TRUE(test::waitUntil([&] { return overlay.windowHandle()->isExposed(); }));

    ASSERT_TRUE(test::click(terminal.center()));
    EXPECT_TRUE(test::waitUntil([&] { return test::activeWindow() == *one; })) << "the click did not reach the xterm";
}

} // namespace
} // namespace nivola::platform
