/*
 * Switches between two terminals of the session and checks what is reported of the active window:
 * its id, process, program and class. The desktop watch feeds the tested object, which is read
 * directly and through its change signal. The first terminal's details then lead to its desktop
 * entry.
 */
#include "platform/desktop_entries.h"
#include "platform/layer.h"
#include "platform/x11/desktop_watch.h"
#include "platform/x11/x11_frontmost_application.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

TEST(FrontmostApplicationDesktop, IsTheProcessAndProgramOfTheActiveWindow)
{
    const auto watch = x11::DesktopWatch::open();
    ASSERT_TRUE(watch);
    const auto one = test::clientNamed(u"nivola-xterm-one"_s);
    const auto two = test::clientNamed(u"nivola-xterm-two"_s);
    ASSERT_TRUE(one && two);
    x11::X11FrontmostApplication frontmost(*watch);
    QSignalSpy changes(&frontmost, &FrontmostApplication::changed);

    ASSERT_TRUE(test::activate(*one));
    // The report follows the activation with a delay, and there may be none at first, so it is
    // tested before its window is read.
    ASSERT_TRUE(test::waitUntil([&] { return frontmost.current() && frontmost.current()->window == *one; }));
    const ActiveApplication application = *frontmost.current();
    QByteArray pid;
    test::runTool(u"xdotool"_s, {u"getwindowpid"_s, QString::number(*one)}, &pid);
    EXPECT_EQ(application.pid, pid.trimmed().toInt());
    // The path may be a link, so it is resolved before it is compared with the process's program.
    EXPECT_EQ(application.executable, QFileInfo(u"/usr/bin/xterm"_s).canonicalFilePath());
    EXPECT_EQ(application.className, u"XTerm"_s);

    // The other terminal is another process: another application came to the front.
    const int before = changes.count();
    ASSERT_TRUE(test::activate(*two));
    // Only signals after the count was taken matter, as the first activation may have sent some.
    ASSERT_TRUE(test::waitUntil([&] { return changes.count() > before; }));
    EXPECT_EQ(frontmost.current()->window, *two);
    EXPECT_NE(frontmost.current()->pid, application.pid);

    // Its desktop entry, found among the installed applications, is no game.
    DesktopEntries entries;
    const auto entry = entries.find(application.executable, application.instanceName, application.className);
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->path.endsWith(u"xterm.desktop"_s)) << qPrintable(entry->path);
    EXPECT_FALSE(entry->isGame());
}

} // namespace
} // namespace nivola::platform
