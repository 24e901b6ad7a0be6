/*
 * Checks how a folder gets an icon of ours and loses it again, in the text of its `.directory`
 * file, on disk and in gvfs's metadata. The text functions come first, as pure changes from one
 * content to another. The marks are then set and removed on real folders in a temporary place.
 * Throughout, an icon counts as ours only when its path lies inside the given icon folder, and
 * what belongs to the user or to another program must survive.
 */
#include "platform/layer.h"
#include "platform/linux/folder_icon_files.h"

#include "support/private_bus.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <optional>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

// The folder that decides whose icon it is: `ourIcon` lies inside it, so it may be taken off.
const QString own = u"/home/anna/.local/share/Nivola/FolderIcons"_s;
const QString ourIcon = own + u"/abc.png"_s;

// Each case goes there and back: the dressed text is compared, the icon is read from it, and the
// same text is then undressed.
TEST(DirectoryFile, OurIconIsMergedInAndTakenOutAgain)
{
    // A `.directory` through setting our icon and taking it off again.
    struct Case {
        const char* name;
        QByteArray before; // empty: no file
        QByteArray dressed;
        std::optional<QByteArray> after; // nothing: the file goes
    };
    const QByteArray icon = "Icon=" + ourIcon.toUtf8() + "\n";
    // Our icon goes directly below the group's header. The mark for a file we made appears only
    // when there was none before, and a replaced icon is kept under a key of its own. A group
    // added to an existing file stays behind, empty, when the icon goes.
    const Case cases[] = {
        {"no file: made, and removed again", "", "[Desktop Entry]\n" + icon + "X-Nivola-Made=true\n", std::nullopt},
        {"the user's other keys stay", "[Desktop Entry]\nName=Work\n", "[Desktop Entry]\n" + icon + "Name=Work\n",
            "[Desktop Entry]\nName=Work\n"},
        {"a foreign icon is kept aside and comes back", "[Desktop Entry]\nIcon=folder-red\nName=Work\n",
            "[Desktop Entry]\n" + icon + "X-Nivola-PreviousIcon=folder-red\nName=Work\n",
            "[Desktop Entry]\nIcon=folder-red\nName=Work\n"},
        {"other groups keep their place", "[Dolphin]\nViewMode=1\n",
            "[Dolphin]\nViewMode=1\n\n[Desktop Entry]\n" + icon, "[Dolphin]\nViewMode=1\n\n[Desktop Entry]\n"},
        {"an icon in another group is not ours to replace", "[Dolphin]\nIcon=x\n[Desktop Entry]\nName=A\n",
            "[Dolphin]\nIcon=x\n[Desktop Entry]\n" + icon + "Name=A\n", "[Dolphin]\nIcon=x\n[Desktop Entry]\nName=A\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray dressed = directory_file::withIcon(c.before, ourIcon);
        EXPECT_EQ(dressed, c.dressed);
        EXPECT_EQ(directory_file::icon(dressed), ourIcon);
        EXPECT_EQ(directory_file::withoutIcon(dressed, own), c.after);
    }
}

TEST(DirectoryFile, FileWeMadeStaysWhenSomethingElseWasAddedToIt)
{
    QByteArray dressed = directory_file::withIcon("", ourIcon);
    // The added group makes the file worth keeping: only the icon line goes, while the mark stays
    // in the text.
    dressed += "[Dolphin]\nSortRole=date\n";
    EXPECT_EQ(
        directory_file::withoutIcon(dressed, own), "[Desktop Entry]\nX-Nivola-Made=true\n[Dolphin]\nSortRole=date\n");
}

TEST(DirectoryFile, AForeignIconIsLeftAlone)
{
    const QByteArray text = "[Desktop Entry]\nIcon=/home/anna/Pictures/cat.png\n";
    EXPECT_EQ(directory_file::withoutIcon(text, own), text);
    // A folder beside ours whose name begins like it.
    const QByteArray beside = "[Desktop Entry]\nIcon=" + own.toUtf8() + "Old/abc.png\n";
    // The path starts with the same characters as `own`, but goes on with `Old` where a separator
    // would have to be.
    EXPECT_EQ(directory_file::withoutIcon(beside, own), beside);
}

TEST(DirectoryFile, EscapedPathsRoundTrip)
{
    // The path holds one backslash and one real line break. In the file they become a double
    // backslash and a backslash with an n, since a raw line break would end the key's line.
    const QString icon = u"/home/a\\b/Nivola/FolderIcons/x\ny.png"_s;
    const QByteArray dressed = directory_file::withIcon("", icon);
    EXPECT_TRUE(dressed.contains("a\\\\b/Nivola/FolderIcons/x\\ny.png"));
    EXPECT_EQ(directory_file::icon(dressed), icon);
    // The folder is given unescaped, so the path from the file must be unescaped before the two
    // are compared.
    EXPECT_EQ(directory_file::withoutIcon(dressed, u"/home/a\\b/Nivola/FolderIcons"_s), std::nullopt);
}

// Gives each test a temporary folder of its own. No picture is made at `icon()`: only its path is
// used, and setting it must work all the same.
class FolderIconFiles : public ::testing::Test {
protected:
    QString folder(const QString& name)
    {
        QDir(m_root.path()).mkpath(name);
        return m_root.filePath(name);
    }
    QString ownIcons() const { return m_root.filePath(u"FolderIcons"_s); }
    QString icon() const { return ownIcons() + u"/abc.png"_s; }

    static QByteArray read(const QString& path)
    {
        // A file that cannot be opened reads as empty.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void write(const QString& path, const QByteArray& text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir m_root;
};

TEST_F(FolderIconFiles, DirectoryFileIsWrittenAndRemovedOnDisk)
{
    const auto marks = desktopFolderIconMarks();
    const QString work = folder(u"Work"_s);
    const QString entry = work + u"/.directory"_s;

    // This folder has no `.directory` yet, so setting the icon makes the file and removing the
    // icon must delete it.
    ASSERT_TRUE(marks->set(work, icon()));
    EXPECT_EQ(directory_file::icon(read(entry)), icon());
    ASSERT_TRUE(marks->remove(work, ownIcons()));
    EXPECT_FALSE(QFile::exists(entry));

    // The user's own file is given back as it was.
    write(entry, "[Desktop Entry]\nIcon=folder-green\n");
    ASSERT_TRUE(marks->set(work, icon()));
    ASSERT_TRUE(marks->remove(work, ownIcons()));
    EXPECT_EQ(read(entry), "[Desktop Entry]\nIcon=folder-green\n");
}

TEST_F(FolderIconFiles, RemoveTouchesOnlyOurIcon)
{
    const auto marks = desktopFolderIconMarks();
    const QString work = folder(u"Work"_s);
    const QByteArray theirs = "[Desktop Entry]\nIcon=/elsewhere/cat.png\n";
    write(work + u"/.directory"_s, theirs);
    // Finding nothing of ours to remove is a success, and the file keeps its bytes.
    EXPECT_TRUE(marks->remove(work, ownIcons()));
    EXPECT_EQ(read(work + u"/.directory"_s), theirs);
}

TEST_F(FolderIconFiles, MissingFolderOrFileFails)
{
    const auto marks = desktopFolderIconMarks();
    // Neither call may succeed for a folder that is not there, and an ordinary file is refused as
    // a folder below.
    EXPECT_FALSE(marks->set(m_root.filePath(u"gone"_s), icon()));
    EXPECT_FALSE(marks->remove(m_root.filePath(u"gone"_s), ownIcons()));
    write(m_root.filePath(u"file.txt"_s), "x");
    EXPECT_FALSE(marks->set(m_root.filePath(u"file.txt"_s), icon()));
}

TEST_F(FolderIconFiles, LinkedOrHugeDirectoryFileIsLeftAlone)
{
    const auto marks = desktopFolderIconMarks();
    const QString linked = folder(u"Linked"_s);
    write(m_root.filePath(u"target"_s), "[Desktop Entry]\n");
    ASSERT_TRUE(QFile::link(m_root.filePath(u"target"_s), linked + u"/.directory"_s));
    EXPECT_FALSE(marks->set(linked, icon()));
    // The link's target lies outside the folder and must not be written through it.
    EXPECT_EQ(read(m_root.filePath(u"target"_s)), "[Desktop Entry]\n");

    const QString huge = folder(u"Huge"_s);
    // One byte over the limit, so this is the smallest size that is refused.
    const QByteArray big(directory_file::largest + 1, '#');
    write(huge + u"/.directory"_s, big);
    EXPECT_FALSE(marks->set(huge, icon()));
    EXPECT_EQ(read(huge + u"/.directory"_s), big);
}

// GTK file managers read the icon from gvfs's metadata: the real daemon, started by the bus.
TEST_F(FolderIconFiles, GvfsMetadataIsSetAndTakenOffOnAPrivateBus)
{
    // Declared before the guard, and so destroyed after it: the guard still finds the bus running
    // when it changes the connection.
    test::PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    // The gio tool finds the bus through the environment; the cases after this one keep their own.
    const bool hadSessionBus = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    // An unset variable and an empty one read the same here, which is why the flag above is kept
    // beside the value.
    const QByteArray sessionBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const auto restore = qScopeGuard([&] {
        // GIO's connection to the session bus raises SIGTERM in the process when the bus goes;
        // this bus ends with the case, the process goes on.
        if (GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
            // The session connection is shared within the process, so the setting holds for GIO's
            // other users of it. Only the reference taken here is given back.
            g_dbus_connection_set_exit_on_close(connection, FALSE);
            g_object_unref(connection);
        }
        if (hadSessionBus)
            qputenv("DBUS_SESSION_BUS_ADDRESS", sessionBus);
        else
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    });
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    const QString work = folder(u"Work"_s);
    // A trial call tells whether metadata can be stored at all. Skipping returns from the test,
    // and the guard still restores the environment.
    if (!gio_metadata::setIcon(work, u"file:///probe.png"_s))
        GTEST_SKIP() << "gvfs's metadata daemon is not installed";
    gio_metadata::setIcon(work, QString());

    const auto marks = desktopFolderIconMarks();
    ASSERT_TRUE(marks->set(work, icon()));
    // The metadata holds the icon as a file URI, not as a plain path.
    EXPECT_EQ(gio_metadata::icon(work), QUrl::fromLocalFile(icon()).toString());
    ASSERT_TRUE(marks->remove(work, ownIcons()));
    EXPECT_EQ(gio_metadata::icon(work), std::nullopt);

    // Another program's icon stays.
    ASSERT_TRUE(gio_metadata::setIcon(work, u"file:///usr/share/icons/cat.png"_s));
    EXPECT_TRUE(marks->remove(work, ownIcons()));
    EXPECT_EQ(gio_metadata::icon(work), u"file:///usr/share/icons/cat.png"_s);
}

} // namespace
} // namespace nivola::platform
