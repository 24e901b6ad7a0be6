/*
 * Checks how DesktopEntries finds the .desktop entry of a running program, and how execProgram
 * takes the program out of an Exec line. The fixture lays out a user folder, a system folder and
 * two executables in a temporary directory, and its tests open a DesktopEntries over both folders.
 * find() is held to one entry or none, matching() to an ordered list. Extra entries are written
 * before the object is made where order is tested, and after a first lookup where rereading is.
 */
#include "platform/desktop_entries.h"
#include "platform/layer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

class DesktopEntriesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        QDir root(m_root.path());
        // The folders must stand before the files, since QFile does not create missing parents.
        for (const QString& folder : {u"user"_s, u"system"_s, u"system/games"_s, u"bin"_s})
            root.mkpath(folder);
        program(u"bin/puzzle"_s);
        program(u"bin/my editor"_s);
        QFile::link(path(u"bin/puzzle"_s), path(u"bin/puzzle-link"_s));

        // The user's own entry hides the system's one of the same name.
        entry(u"user/puzzle.desktop"_s, u"Exec=%1 %U\nCategories=Game;LogicGame;\n"_s.arg(path(u"bin/puzzle-link"_s)));
        // Its category differs from the user's entry, so isGame() would turn false if this one
        // were taken.
        entry(u"system/puzzle.desktop"_s, u"Exec=%1\nCategories=Utility;\n"_s.arg(path(u"bin/puzzle"_s)));
        // The path holds a space and comes after env and an assignment, so matching by program
        // needs the quotes taken off and both words skipped.
        entry(u"system/editor.desktop"_s,
            u"Exec=env LANG=C \"%1\" --new-window\nCategories=Utility;TextEditor;\n"_s.arg(path(u"bin/my editor"_s)));
        // Exec names steam and not the game, which leaves StartupWMClass as the key to this entry.
        entry(u"system/games/steamy.desktop"_s,
            u"Exec=steam steam://rungameid/42\nStartupWMClass=SteamyGame\nCategories=Game;\n"_s);
        entry(u"system/org.example.Tetrix.desktop"_s, u"Exec=tetrix-launcher\nCategories=Game;ArcadeGame;\n"_s);
        // Exec and class would both fit the lookup for Gone, so Hidden is what keeps this entry
        // out.
        entry(u"system/gone.desktop"_s, u"Exec=gone\nStartupWMClass=Gone\nHidden=true\n"_s);
    }

    QString path(const QString& relative) const { return QDir(m_root.path()).filePath(relative); }
    // The order is the precedence: an entry in the first folder hides one of the same name in the
    // second.
    QStringList folders() const { return {path(u"user"_s), path(u"system"_s)}; }

    void program(const QString& relative)
    {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }

    // Puts the keys between decoys: a translated Name before them, and after them an action group
    // whose Exec=other must not replace the main one.
    void entry(const QString& relative, const QString& keys)
    {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("[Desktop Entry]\nType=Application\nName=Some Program\nName[de]=Ein Programm\n" + keys
            + "\n[Desktop Action New]\nExec=other\n")
                       .toUtf8());
    }

    QTemporaryDir m_root;
};

TEST_F(DesktopEntriesTest, FindsTheEntryThatRunsTheProgram)
{
    DesktopEntries entries(folders());
    const auto puzzle = entries.find(path(u"bin/puzzle"_s));
    ASSERT_TRUE(puzzle);
    EXPECT_EQ(puzzle->path, path(u"user/puzzle.desktop"_s)); // through the link, and the user's one
    EXPECT_TRUE(puzzle->isGame());
    EXPECT_EQ(puzzle->url(), QUrl::fromLocalFile(path(u"user/puzzle.desktop"_s)));

    const auto editor = entries.find(path(u"bin/my editor"_s), u"editor"_s, u"Editor"_s);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->path, path(u"system/editor.desktop"_s));
    EXPECT_FALSE(editor->isGame());
}

TEST_F(DesktopEntriesTest, FallsBackToTheWindowClass)
{
    DesktopEntries entries(folders());
    // Launched through another program: its window class names it.
    const auto steamy = entries.find(u"/opt/games/steamy/bin/x86_64"_s, u"steamygame"_s, u"SteamyGame"_s);
    ASSERT_TRUE(steamy);
    EXPECT_EQ(steamy->path, path(u"system/games/steamy.desktop"_s));
    // Only the entry's file name says it.
    const auto tetrix = entries.find(u"/usr/lib/tetrix/tetrix.bin"_s, u"tetrix"_s, u"Tetrix"_s);
    ASSERT_TRUE(tetrix);
    EXPECT_TRUE(tetrix->isGame());

    EXPECT_FALSE(entries.find(u"/usr/bin/nothing"_s, u"nothing"_s, u"Nothing"_s));
    EXPECT_FALSE(entries.find(u"/usr/bin/gone"_s, u"gone"_s, u"Gone"_s)); // a hidden entry is deleted
}

TEST_F(DesktopEntriesTest, ReadsAFolderAgainWhenItChanges)
{
    DesktopEntries entries(folders());
    // This miss shows the state before the file exists. The same object must then find it by its
    // names, as no entry runs /x.
    EXPECT_FALSE(entries.find(u"/x"_s, u"newgame"_s, u"NewGame"_s));
    QThread::msleep(20); // a later modification time for the folder
    entry(u"user/newgame.desktop"_s, u"Exec=newgame\nCategories=Game;\n"_s);
    EXPECT_TRUE(entries.find(u"/x"_s, u"newgame"_s, u"NewGame"_s));
}

TEST_F(DesktopEntriesTest, EveryEntryThatCanBeTheProgramComesTheLikeliestFirst)
{
    // The two extra entries match in one way each: this one by its class, the next by the last
    // part of its file name.
    entry(u"system/puzzle-deluxe.desktop"_s, u"Exec=deluxe\nStartupWMClass=Puzzle\n"_s);
    entry(u"system/org.example.puzzle.desktop"_s, u"Exec=launch-puzzle\n"_s);
    DesktopEntries entries(folders());
    struct Row {
        const char* name;
        QString executable, instanceName, className;
        QStringList found; // relative paths
    };
    // In the second row no Exec leads to /opt/puzzle/bin/puzzle, so the class match moves to the
    // front and user/puzzle.desktop counts by its file name. system/puzzle.desktop is in no row,
    // being hidden by the user's entry.
    const Row rows[]{
        {"its program, then its class, then its file name", path(u"bin/puzzle"_s), u"puzzle"_s, u"Puzzle"_s,
            {u"user/puzzle.desktop"_s, u"system/puzzle-deluxe.desktop"_s, u"system/org.example.puzzle.desktop"_s}},
        // Of one kind, the user's folder comes first.
        {"a program no entry runs", u"/opt/puzzle/bin/puzzle"_s, u"puzzle"_s, u"Puzzle"_s,
            {u"system/puzzle-deluxe.desktop"_s, u"user/puzzle.desktop"_s, u"system/org.example.puzzle.desktop"_s}},
        {"its program only", path(u"bin/my editor"_s), u"editor-window"_s, u"EditorWindow"_s,
            {u"system/editor.desktop"_s}},
        {"nothing of it", u"/usr/bin/nothing"_s, u"nothing"_s, u"Nothing"_s, {}},
    };
    for (const Row& row : rows) {
        QStringList found;
        for (const DesktopEntry& entry : entries.matching(row.executable, row.instanceName, row.className))
            found.append(QDir(m_root.path()).relativeFilePath(entry.path));
        EXPECT_EQ(found, row.found) << row.name;
    }
}

TEST(DesktopEntryExec, TheProgramIsTheFirstWordPastEnv)
{
    struct Row {
        QString exec;
        QString program;
    };
    // The options and assignments of env are passed over too: in env -u DISPLAY -i prog, -u takes
    // DISPLAY with it and -i stands alone, which leaves prog. A blank or null line gives an empty
    // string.
    const Row rows[] = {
        {u"xterm"_s, u"xterm"_s},
        {u"/usr/bin/foo %U"_s, u"/usr/bin/foo"_s},
        {u"\"/opt/My Game/run\" --fullscreen"_s, u"/opt/My Game/run"_s},
        {u"\"/opt/say \\\"hi\\\"\" x"_s, u"/opt/say \"hi\""_s},
        {u"env WINEPREFIX=/home/u/.wine LANG=C wine game.exe"_s, u"wine"_s},
        {u"env -u DISPLAY -i prog"_s, u"prog"_s},
        {u"  "_s, QString()},
        {QString(), QString()},
    };
    for (const Row& row : rows)
        EXPECT_EQ(execProgram(row.exec), row.program) << qPrintable(row.exec);
}

} // namespace
} // namespace nivola::platform
