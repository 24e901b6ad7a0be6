#include "app/launch_at_login.h"
#include "core/core_fixtures.h"
#include "platform/xdg_autostart.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace nivola {
namespace {

using namespace Qt::StringLiterals;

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

class AutostartTest : public ::testing::Test {
protected:
    QString folder() const { return m_home.filePath(u"autostart"_s); }
    void writeEntry(const QByteArray& content)
    {
        QDir().mkpath(folder());
        QFile file(folder() + u"/nivola.desktop"_s);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QByteArray entry() const
    {
        QFile file(folder() + u"/nivola.desktop"_s);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_home;
    XdgAutostart autostart{folder(), {u"/opt/My Apps/nivola"_s, u"--quiet"_s}};
};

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
    EXPECT_TRUE(content.contains("\nType=Application\n"));
    EXPECT_TRUE(content.contains("\nExec=\"/opt/My Apps/nivola\" --quiet\n"));

    EXPECT_EQ(autostart.unregisterItem(), std::nullopt);
    EXPECT_EQ(autostart.status(), LoginItemStatus::notRegistered);
    EXPECT_FALSE(QFile::exists(autostart.path()));
    EXPECT_EQ(autostart.unregisterItem(), std::nullopt); // already gone
}

class LaunchAtLoginTest : public test::SettingsTest {
protected:
    void SetUp() override { launch(); }

    QTemporaryDir m_home;
    XdgAutostart autostart{m_home.filePath(u"autostart"_s), {u"/usr/bin/nivola"_s, u"--quiet"_s}};
};

TEST_F(LaunchAtLoginTest, TheSwitchWritesAndRemovesTheEntry)
{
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
    XdgAutostart blocked(blocker.fileName(), {u"/usr/bin/nivola"_s});
    LaunchAtLogin login(blocked, stored(), events());
    EXPECT_EQ(login.setLaunchAtLogin(true), LaunchAtLogin::Result::failed);
    ASSERT_EQ(events().names(), QStringList{u"error"_s});
    const QVariantMap& report = events().events[0].properties;
    EXPECT_EQ(report.value(u"where"_s), u"launch at login on"_s);
    EXPECT_EQ(report.value(u"status"_s), u"not registered"_s);
    EXPECT_FALSE(report.value(u"message"_s).toString().isEmpty());
}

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

} // namespace
} // namespace nivola
