#include "platform/desk_window.h"
#include "platform/layer.h"
#include "platform/outside_clicks.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <QSignalSpy>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

class OutsideClicksDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto terminals = test::sessionTerminals();
        ASSERT_TRUE(terminals) << "the session's xterms are missing";
        terminal = test::rootGeometry(terminals->one);
        makeDeskWindow(own);
        own.setGeometry(terminal.right() + 40, terminal.top(), 120, 120);
        own.show();
        ASSERT_TRUE(test::waitUntil([&] { return own.windowHandle() && own.windowHandle()->isExposed(); }));
        clicks->watch();
    }

    // Runs xdotool to its end before the program reads a single event, as a busy program would.
    static void xdotoolBlocking(const QStringList& arguments) { ASSERT_EQ(test::runTool(u"xdotool"_s, arguments), 0); }
    static QStringList moveTo(QPoint root)
    {
        return {u"mousemove"_s, QString::number(root.x()), QString::number(root.y())};
    }

    QRect terminal;
    QWidget own;
    std::unique_ptr<OutsideClicks> clicks = OutsideClicks::make();
    QSignalSpy told{clicks.get(), &OutsideClicks::pressedOutside};
};

// A press's window is read when the program gets to it: a drag that starts on the program's own
// window and leaves it at once is still its own, whichever connection the program reads first.
TEST_F(OutsideClicksDesktop, TellsPressesOnOtherWindowsButNotOnItsOwnEvenWhenThePointerMovedOn)
{
    const QPoint mine = own.geometry().center();
    const QPoint theirs = terminal.center();
    struct Case {
        const char* what = "";
        QStringList actions;
        int told = 0;
    };
    const Case cases[] = {
        {"a left click on the xterm", moveTo(theirs) << u"click"_s << u"1"_s, 1},
        {"a right click on the xterm", moveTo(theirs) << u"click"_s << u"3"_s, 1},
        {"the wheel over the xterm", moveTo(theirs) << u"click"_s << u"4"_s, 0},
        {"a click on its own window", moveTo(mine) << u"click"_s << u"1"_s, 0},
        {"a drag from its own window onto the xterm",
            moveTo(mine) << u"mousedown"_s << u"1"_s << moveTo(theirs) << u"mouseup"_s << u"1"_s, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        told.clear();
        xdotoolBlocking(c.actions);
        test::waitUntil([] { return false; }, OutsideClicks::claimWait + 400);
        EXPECT_EQ(told.count(), c.told);
    }

    told.clear();
    clicks->stop();
    xdotoolBlocking(moveTo(theirs) << u"click"_s << u"1"_s);
    test::waitUntil([] { return false; }, OutsideClicks::claimWait + 400);
    EXPECT_EQ(told.count(), 0) << "a press was told after the watch stopped";
}

} // namespace
} // namespace nivola::platform
