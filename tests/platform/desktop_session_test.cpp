/*
 * Checks which settings program is offered for a desktop, and what idle delay is read for it. Each
 * check builds a DesktopSession from a made-up environment, whose PATH is one temporary folder and
 * whose configuration home is another, so the machine's own programs and settings do not count.
 * The tests install fake programs or write kscreenlockerrc between checks, and the expected
 * results change with what is there at that moment.
 */
#include "platform/layer.h"
#include "platform/linux/desktop_idle_delay.h"
#include "platform/linux/desktop_session.h"
#include "platform/linux/desktop_settings_command.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

// A folder of fake programs that stands for the PATH, and one for the settings files.
class DesktopSessionTest : public ::testing::Test {
protected:
    // A program that prints `output`.
    QString install(const QString& name, const QByteArray& output = {})
    {
        QString path = m_bin.filePath(name);
        QFile file(path);
        // Opening for writing empties an existing file, so installing a name again replaces what
        // it prints.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The output stands between single quotes in the script, so it must not hold one itself.
        file.write("#!/bin/sh\nprintf '%s\\n' '" + output + "'\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    DesktopSession session(const QString& desktop)
    {
        QProcessEnvironment environment;
        environment.insert(u"XDG_CURRENT_DESKTOP"_s, desktop);
        environment.insert(u"PATH"_s, m_bin.path());
        environment.insert(u"XDG_CONFIG_HOME"_s, m_config.path());
        return DesktopSession::from(environment);
    }

    QTemporaryDir m_bin;
    QTemporaryDir m_config;
};

TEST_F(DesktopSessionTest, OpensTheSettingsOfTheSessionsDesktopElseTheFirstInstalled)
{
    EXPECT_FALSE(desktopSettingsCommand(session(u"GNOME"_s))); // nothing installed

    const QString gnome = install(u"gnome-control-center"_s);
    const QString xfcePower = install(u"xfce4-power-manager-settings"_s);
    const QString cinnamon = install(u"cinnamon-settings"_s);
    struct Row {
        QString desktop;
        QStringList command;
    };
    // A command is the program's full path and then its arguments. Under KDE the three installed
    // programs all belong to other desktops, and gnome-control-center is taken ahead of the Xfce
    // and Cinnamon ones.
    const Row rows[] = {
        {u"ubuntu:GNOME"_s, {gnome, u"power"_s}},
        {u"Budgie:GNOME"_s, {gnome, u"power"_s}},
        {u"XFCE"_s, {xfcePower}},
        {u"X-Cinnamon"_s, {cinnamon, u"screensaver"_s}},
        // Its own is not installed, or no desktop is named: the first installed of the table.
        {u"KDE"_s, {gnome, u"power"_s}},
        {u""_s, {gnome, u"power"_s}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(desktopSettingsCommand(session(row.desktop)), row.command) << row.desktop.toStdString();

    // Xfce's screen-saver settings come before its power settings.
    const QString xfceSaver = install(u"xfce4-screensaver-preferences"_s);
    EXPECT_EQ(desktopSettingsCommand(session(u"XFCE"_s)), QStringList{xfceSaver});
}

TEST_F(DesktopSessionTest, ReadsTheDesktopsOwnIdleDelay)
{
    EXPECT_FALSE(desktopIdleDelaySeconds(session(u"GNOME"_s))); // no gsettings
    // The type word is dropped and the number kept: uint32 300 reads as 300 seconds.
    install(u"gsettings"_s, "uint32 300");
    EXPECT_EQ(desktopIdleDelaySeconds(session(u"ubuntu:GNOME"_s)), 300);
    EXPECT_FALSE(desktopIdleDelaySeconds(session(u"MATE"_s)));
    install(u"gsettings"_s, "uint32 0"); // never
    EXPECT_FALSE(desktopIdleDelaySeconds(session(u"GNOME"_s)));
    install(u"gsettings"_s, "no such schema");
    EXPECT_FALSE(desktopIdleDelaySeconds(session(u"GNOME"_s)));

    // KDE's screen locker: its defaults where the file says nothing.
    EXPECT_EQ(desktopIdleDelaySeconds(session(u"KDE"_s)), 5 * 60);
    struct Row {
        QByteArray file;
        std::optional<int> seconds;
    };
    // Timeout counts minutes, so 10 gives 600 seconds. Autolock=false wins over a valid Timeout,
    // and zero or a word gives no delay rather than the default of five minutes.
    const Row rows[] = {
        {"[Daemon]\nTimeout=10\n", 10 * 60},
        {"[Daemon]\nAutolock=false\nTimeout=10\n", std::nullopt},
        {"[Daemon]\nTimeout=0\n", std::nullopt},
        {"[Daemon]\nTimeout=soon\n", std::nullopt},
    };
    for (const Row& row : rows) {
        QFile file(m_config.filePath(u"kscreenlockerrc"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(row.file);
        // Closed first, so that the buffered text is in the file when the delay is read.
        file.close();
        EXPECT_EQ(desktopIdleDelaySeconds(session(u"KDE"_s)), row.seconds) << row.file.toStdString();
    }
}

} // namespace
} // namespace nivola::platform
