#include "support/wait.h"
#include "support/x11_tools.h"

#include "platform/x11/connection.h"

#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>

namespace nivola {
namespace {

using namespace Qt::StringLiterals;

bool trayHoldsNivola()
{
    for (xcb_window_t window : test::descendants(x11::rootWindow())) {
        if (!test::windowClass(window).contains(u"tint2"_s))
            continue;
        for (xcb_window_t inside : test::descendants(window)) {
            if (test::windowClass(inside).contains(u"nivola"_s))
                return true;
        }
    }
    return false;
}

TEST(Tray, TheProgramShowsItsIconInTheTray)
{
    ASSERT_FALSE(trayHoldsNivola());
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(NIVOLA_BINARY), {u"--quiet"_s});
    ASSERT_TRUE(program.waitForStarted());

    EXPECT_TRUE(test::waitUntil(trayHoldsNivola, 20000)) << "the tray host did not embed the icon";

    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(test::waitUntil([] { return !trayHoldsNivola(); }));
}

} // namespace
} // namespace nivola
