/*
 * Checks the login item from the bottom up: the quoting of one command line, the desktop entry
 * written and read back, the switch on top of it with its stored default and error reports, and
 * last the answers that reach the settings window through ProgramShell. Entries go under a
 * QTemporaryDir, so the user's own autostart folder stays out of it. The file is the shared state:
 * status is read from it, and objects made for the same folder see each other's entry.
 */
#include "app/launch_at_login.h"
#include "app/layer.h"
#include "app/program_shell.h"
#include "core/core_fixtures.h"
#include "network/request_runner.h"
#include "platform/xdg_autostart.h"
#include "support/log_capture.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace nivola::app {
namespace {

using namespace Qt::StringLiterals;

// Each row gives unquoted arguments and the exact text after "Exec=". The expected strings are
// escaped once more for C++: for /tmp/a"b/nivola the file holds "/tmp/a\\"b/nivola", with two
// backslashes before the inner quote. A tab gets a single backslash, as only the file's own
// escaping touches it. An empty argument becomes a pair of quotes, or it would vanish from the
// command.
TEST(XdgAutostart, QuotesTheExecLineAsDesktopEntriesAskFor)
{
    struct Case {
        QStringList command;
        QString exec;
    };
    const Case cases[]{
        {{u"/usr/bin/nivola"_s, u"--quiet"_s}, u"/usr/bin/nivola --quiet"_s},
        {{u"/opt/My Apps/nivola"_s, u"--quiet"_s}, u"\"/opt/My Apps/nivola\" --quiet"_s},
        // Inside quotes a quote, a backquote and a dollar take a backslash, which the file
        // escapes again; a literal backslash becomes four.
        {{u"/tmp/a\"b/nivola"_s}, u"\"/tmp/a\\\\\"b/nivola\""_s},
        {{u"/tmp/$HOME/nivola"_s}, u"\"/tmp/\\\\$HOME/nivola\""_s},
        {{u"/tmp/back\\slash"_s}, u"\"/tmp/back\\\\\\\\slash\""_s},
        {{u"/tmp/`x`"_s}, u"\"/tmp/\\\\`x\\\\`\""_s},
        // A percent would start a field code.
        {{u"/tmp/100%/nivola"_s}, u"/tmp/100%%/nivola"_s},
        {{u"/tmp/it's"_s}, u"\"/tmp/it's\""_s},
        {{u"/tmp/a\tb"_s}, u"\"/tmp/a\\tb\""_s},
        {{u"/tmp/x"_s, u""_s}, u"/tmp/x \"\""_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.join(u' ').toStdString());
        EXPECT_EQ(XdgAutostart::execLine(c.command), c.exec);
    }
}

// The autostart folder is named here but not made, so a registration has to create it first. A
// test that wants a file already in place calls writeEntry, which makes the folder itself.
class AutostartTest : public ::testing::Test {
protected:
    QString folder() const { return m_home.filePath(u"autostart"_s); }
    // Opening with WriteOnly truncates, so each call replaces the entry before it, and the file is
    // flushed when it goes out of scope, before a test asks for the status. A failed ASSERT leaves
    // this helper but not the calling test.
    void writeEntry(const QByteArray& content)
    {
        QDir().mkpath(folder());
        QFile file(folder() + u"/nivola.desktop"_s);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // A missing file and an empty one both come back as an empty array.
    QByteArray entry() const
    {
        QFile file(folder() + u"/nivola.desktop"_s);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Must stay above autostart: members are initialised in the order declared, and folder() reads
    // m_home.
    QTemporaryDir m_home;
    // The space in the path makes the written Exec line need its quotes.
    XdgAutostart autostart{folder(), {u"/opt/My Apps/bin/nivola"_s, ProgramPlace::installed}, {u"--quiet"_s}};
};

// One object is asked again after each rewrite of the file, so an answer remembered from an
// earlier row would fail. A key counts in the main group alone: Hidden=true under a second group
// leaves the entry enabled.
TEST_F(AutostartTest, ItsStateIsReadBackFromTheFile)
{
    struct Case {
        const char* file;
        QByteArray content;
        LoginItemStatus status;
    };
    const Case cases[]{
        {"an entry", "[Desktop Entry]\nType=Application\nExec=nivola\n", LoginItemStatus::enabled},
        {"a hidden entry", "[Desktop Entry]\nExec=nivola\nHidden=true\n", LoginItemStatus::notRegistered},
        {"an entry switched off", "[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", LoginItemStatus::notRegistered},
        {"hidden in another group", "[Desktop Entry]\nExec=nivola\n[Desktop Action x]\nHidden=true\n",
            LoginItemStatus::enabled},
        {"not a desktop entry", "garbage\n\x01\x02", LoginItemStatus::notRegistered},
    };
    // Neither the folder nor the file exists yet, and that reads as not registered, not as an
    // error.
    EXPECT_EQ(autostart.status(), LoginItemStatus::notRegistered);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        writeEntry(c.content);
        EXPECT_EQ(autostart.status(), c.status);
    }
}

TEST_F(AutostartTest, RegisteringWritesTheEntryAndUnregisteringRemovesIt)
{
    EXPECT_EQ(autostart.registerItem(), std::nullopt);
    EXPECT_EQ(autostart.status(), LoginItemStatus::enabled);
    const QByteArray content = entry();
    EXPECT_TRUE(content.startsWith("[Desktop Entry]\n"));
    // The newline on both sides makes each key match as a whole line, so "Name=Nivola" inside a
    // longer line would not pass. The group header above supplies the first newline.
    for (const char* line :
        {"Type=Application", "Name=Nivola", "Icon=nivola", "Exec=\"/opt/My Apps/bin/nivola\" --quiet"})
        EXPECT_TRUE(content.contains("\n" + QByteArray(line) + "\n")) << line << " in\n" << content.toStdString();
    EXPECT_TRUE(content.contains("\nComment=")) << content.toStdString();

    EXPECT_EQ(autostart.unregisterItem(), std::nullopt);
    EXPECT_EQ(autostart.status(), LoginItemStatus::notRegistered);
    EXPECT_FALSE(QFile::exists(autostart.path()));
    EXPECT_EQ(autostart.unregisterItem(), std::nullopt); // already gone
}

// Registration is refused for both places. The refusal has to name the program's path, and it must
// leave no entry behind that would start a build or a temporary copy at the next login.
TEST_F(AutostartTest, AProgramThatIsNotInstalledDoesNotRegister)
{
    for (ProgramPlace place : {ProgramPlace::notInstalled, ProgramPlace::temporary}) {
        XdgAutostart build{folder(), {u"/home/me/nivola/build/release/src/nivola"_s, place}, {u"--quiet"_s}};
        // An empty optional is success, so a value is the refusal with its text. The assertion
        // also guards the dereference below.
        const std::optional<QString> error = build.registerItem();
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->contains(u"/home/me/nivola/build/release/src/nivola"_s)) << error->toStdString();
        EXPECT_FALSE(QFile::exists(build.path()));
        EXPECT_EQ(build.status(), LoginItemStatus::notRegistered);
    }
}

// Puts the switch together with the stored settings and recorded events of SettingsTest. Entries
// from autostartFor share one folder whatever the place, so an entry for a build and one for the
// installed program stand for the same file.
class LaunchAtLoginTest : public test::SettingsTest {
protected:
    void SetUp() override { launch(); }
    XdgAutostart autostartFor(ProgramPlace place) const
    {
        return {m_home.filePath(u"autostart"_s), {u"/usr/bin/nivola"_s, place}, {u"--quiet"_s}};
    }

    // Declared before autostart, whose initialiser calls autostartFor and reads this path.
    QTemporaryDir m_home;
    XdgAutostart autostart = autostartFor(ProgramPlace::installed);
};

TEST_F(LaunchAtLoginTest, TheSwitchWritesAndRemovesTheEntry)
{
    // The result compares the state afterwards with the one asked for, which is why switching off
    // twice still gives matches the second time.
    LaunchAtLogin login(autostart, stored(), events());
    EXPECT_EQ(login.setLaunchAtLogin(true), LaunchAtLogin::Result::matches);
    EXPECT_TRUE(login.loginItemEnabled());
    EXPECT_TRUE(QFile::exists(autostart.path()));
    EXPECT_EQ(login.setLaunchAtLogin(false), LaunchAtLogin::Result::matches);
    EXPECT_FALSE(login.loginItemEnabled());
    EXPECT_FALSE(QFile::exists(autostart.path()));
    EXPECT_EQ(login.setLaunchAtLogin(false), LaunchAtLogin::Result::matches);
    EXPECT_TRUE(events().events.empty()) << "nothing to report";
}

TEST_F(LaunchAtLoginTest, AChangeThatDoesNotTakeIsReportedWithTheStateRead)
{
    // The autostart folder cannot be made: a file stands in its place.
    QFile blocker(m_home.filePath(u"blocked"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path given as the folder is that of an ordinary file, so no entry can be written beneath
    // it.
    XdgAutostart blocked(blocker.fileName(), {u"/usr/bin/nivola"_s, ProgramPlace::installed}, {});
    LaunchAtLogin login(blocked, stored(), events());
    EXPECT_EQ(login.setLaunchAtLogin(true), LaunchAtLogin::Result::failed);
    ASSERT_EQ(events().names(), QStringList{u"error"_s});
    const QVariantMap& report = events().events[0].properties;
    EXPECT_EQ(report.value(u"where"_s), u"launch at login on"_s);
    EXPECT_EQ(report.value(u"status"_s), u"not registered"_s);
    // The place is "installed" here, so the report shows that the failure does not come from where
    // the program runs.
    EXPECT_EQ(report.value(u"in_applications"_s), true);
    EXPECT_EQ(report.value(u"translocated"_s), false);
    EXPECT_FALSE(report.value(u"message"_s).toString().isEmpty());
}

// A refusal because of the place has its own result, apart from failed, but is reported as an
// error too. Only the temporary folder sets translocated.
TEST_F(LaunchAtLoginTest, TurningItOnFromAProgramThatIsNotInstalledSaysSo)
{
    struct Case {
        const char* place;
        ProgramPlace program;
        bool translocated;
    };
    const Case cases[]{
        {"a build folder", ProgramPlace::notInstalled, false},
        {"a temporary folder", ProgramPlace::temporary, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        // The recorder belongs to the fixture and outlives a row. Without this the second row
        // would find two errors.
        events().events.clear();
        XdgAutostart build = autostartFor(c.program);
        LaunchAtLogin login(build, stored(), events());
        EXPECT_EQ(login.setLaunchAtLogin(true), LaunchAtLogin::Result::notInstalled);
        EXPECT_FALSE(QFile::exists(build.path()));
        ASSERT_EQ(events().names(), QStringList{u"error"_s});
        const QVariantMap& report = events().events[0].properties;
        EXPECT_EQ(report.value(u"status"_s), u"not registered"_s);
        EXPECT_EQ(report.value(u"in_applications"_s), false);
        EXPECT_EQ(report.value(u"translocated"_s), c.translocated);
        // Turning it off needs no installation.
        EXPECT_EQ(login.setLaunchAtLogin(false), LaunchAtLogin::Result::matches);
    }
}

// The first call turns the switch on and stores launchAtLoginDefaulted. The second finds that mark
// and leaves alone the off that the user chose in between.
TEST_F(LaunchAtLoginTest, TheDefaultTurnsItOnOnceOnly)
{
    LaunchAtLogin login(autostart, stored(), events());
    login.defaultLaunchAtLogin();
    EXPECT_TRUE(login.loginItemEnabled());
    EXPECT_EQ(stored().boolean("launchAtLoginDefaulted"), true);

    login.setLaunchAtLogin(false);
    login.defaultLaunchAtLogin();
    EXPECT_FALSE(login.loginItemEnabled()) << "the user's later choice stands";
}

TEST_F(LaunchAtLoginTest, TheDefaultWaitsForTheInstalledProgram)
{
    {
        // The inner scope ends this program's run, with its log capture, before the installed
        // program takes its turn on the same stored settings.
        XdgAutostart build = autostartFor(ProgramPlace::notInstalled);
        LaunchAtLogin login(build, stored(), events());
        test::LogCapture log("nivola.app");
        login.defaultLaunchAtLogin();
        login.defaultLaunchAtLogin();
        EXPECT_FALSE(login.loginItemEnabled());
        // No value at all, not false: the default is still pending. Were the mark stored here, the
        // installed program below would leave the switch off.
        EXPECT_EQ(stored().boolean("launchAtLoginDefaulted"), std::nullopt);
        EXPECT_TRUE(events().events.empty()) << "nothing went wrong";
        ASSERT_EQ(log.lines.size(), 1) << "said once";
        EXPECT_TRUE(log.lines[0].contains(u"/usr/bin/nivola"_s)) << log.lines[0].toStdString();
    }
    LaunchAtLogin installed(autostart, stored(), events());
    installed.defaultLaunchAtLogin();
    EXPECT_TRUE(installed.loginItemEnabled()) << "the installed program's first launch turns it on";
}

TEST_F(LaunchAtLoginTest, TheWindowsSwitchGetsTheAnswerOfTheAutostartEntry)
{
    // What the settings window's switch hears, on the entry in a folder of the test's own.
    QFile blocker(m_home.filePath(u"blocked"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    XdgAutostart installed = autostartFor(ProgramPlace::installed);
    XdgAutostart build = autostartFor(ProgramPlace::notInstalled);
    XdgAutostart blocked(blocker.fileName(), {u"/usr/bin/nivola"_s, ProgramPlace::installed}, {});
    // The entry is held by reference, so a row works on the objects declared above.
    struct Case {
        const char* program;
        XdgAutostart& entry;
        MainWindowShell::LoginResult on;
        bool enabled;
    };
    const Case cases[]{
        {"installed", installed, MainWindowShell::LoginResult::matches, true},
        {"in a build folder", build, MainWindowShell::LoginResult::notInstalled, false},
        {"with no folder to write to", blocked, MainWindowShell::LoginResult::failed, false},
    };
    RequestRunner requests({}, m_clock, events());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        LaunchAtLogin login(c.entry, stored(), events());
        ProgramShell shell(login, requests, [] {});
        EXPECT_EQ(shell.setLaunchAtLogin(true), c.on);
        EXPECT_EQ(shell.launchAtLogin(), c.enabled);
        // Each row ends switched off. The first two share a folder, so an entry left by the
        // installed program would make the build read as enabled. For the blocked folder there is
        // nothing to remove, and that matches as well.
        EXPECT_EQ(shell.setLaunchAtLogin(false), MainWindowShell::LoginResult::matches);
        EXPECT_FALSE(shell.launchAtLogin());
    }
}

} // namespace
} // namespace nivola::app
