/*
 * Checks how a program's path is sorted into installed, not installed or temporary, and which path
 * is reported for it. One temporary tree holds all the layouts side by side, and each case asks
 * about one program in it. The files are empty, so the answers rest on where files lie and which
 * others exist around them.
 */
#include "platform/layer.h"
#include "platform/program_location.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

using namespace Qt::StringLiterals;

// A folder tree of the test's own, standing in for the file system's root.
class Tree {
public:
    QString path(const QString& relative) const { return m_root.filePath(relative); }
    // Makes the parent folders too, so a test can name files in any order.
    void file(const QString& relative)
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The target is relative to the tree, not to the link's folder; the link itself gets the full
    // path.
    void link(const QString& relative, const QString& target)
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        ASSERT_TRUE(QFile::link(path(target), path(relative)));
    }
    // Resolves every link on the way, including one in the path of the temporary folder itself, so
    // it can be compared with a resolved location. It is empty for a file that does not exist.
    QString canonical(const QString& relative) const { return QFileInfo(path(relative)).canonicalFilePath(); }

private:
    QTemporaryDir m_root;
};

TEST(ProgramLocation, OnlyAProgramInAPrefixBesideItsDesktopEntryIsInstalled)
{
    Tree tree;
    tree.file(u"usr/bin/nivola"_s);
    tree.file(u"usr/share/applications/nivola.desktop"_s);
    tree.file(u"usr/local/bin/nivola"_s); // no entry in usr/local/share
    tree.file(u"usr/libexec/nivola"_s);
    // The cache file marks build/ as a build tree. The stage folder inside it has both bin/ and a
    // desktop entry, so only this file above it keeps that program from counting as installed.
    tree.file(u"src/nivola/build/CMakeCache.txt"_s);
    tree.file(u"src/nivola/build/src/nivola"_s);
    tree.file(u"src/nivola/build/stage/bin/nivola"_s); // installed into the build tree
    tree.file(u"src/nivola/build/stage/share/applications/nivola.desktop"_s);
    tree.link(u"home/me/bin/nivola"_s, u"usr/bin/nivola"_s);
    // As complete a prefix as usr/, so only the list of temporary folders sets it apart.
    tree.file(u"scratch/bin/nivola"_s);
    tree.file(u"scratch/share/applications/nivola.desktop"_s);

    struct Case {
        const char* program;
        ProgramPlace place;
        const char* resolved; // where the link leads, else the program itself
    };
    const Case cases[]{
        {"usr/bin/nivola", ProgramPlace::installed, nullptr},
        {"home/me/bin/nivola", ProgramPlace::installed, "usr/bin/nivola"},
        {"usr/local/bin/nivola", ProgramPlace::notInstalled, nullptr},
        {"usr/libexec/nivola", ProgramPlace::notInstalled, nullptr},
        {"src/nivola/build/src/nivola", ProgramPlace::notInstalled, nullptr},
        {"src/nivola/build/stage/bin/nivola", ProgramPlace::notInstalled, nullptr},
        {"scratch/bin/nivola", ProgramPlace::temporary, nullptr},
        {"gone/bin/nivola", ProgramPlace::notInstalled, nullptr},
    };
    // The tree itself lies in a temporary folder; here only its scratch folder counts as one.
    const QStringList temporary{tree.path(u"scratch"_s)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const QString program = QString::fromLatin1(c.program);
        const ProgramLocation location = locateProgram(tree.path(program), temporary);
        // The expected path is the link's target where the case names one, else the program's own
        // canonical path. The missing "gone/bin/nivola" has no canonical path, so it must come
        // back just as it was given.
        EXPECT_EQ(location.place, c.place);
        if (c.resolved)
            EXPECT_EQ(location.path, tree.canonical(QString::fromLatin1(c.resolved)));
        else if (QFile::exists(tree.path(program)))
            EXPECT_EQ(location.path, tree.canonical(program));
        else
            EXPECT_EQ(location.path, tree.path(program));
    }

    // Without the second argument the default temporary folders apply, and the whole tree lies in
    // one. The program that counted as installed above is now temporary, so that check outranks a
    // complete prefix.
    EXPECT_EQ(locateProgram(tree.path(u"usr/bin/nivola"_s)).place, ProgramPlace::temporary)
        << "the test's own folder is a temporary one";
}

} // namespace
} // namespace nivola::platform
