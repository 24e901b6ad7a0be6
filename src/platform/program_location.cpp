/*
 * Sorts a program file into installed, temporary or not installed from its resolved path and what
 * lies around it on disk. Links are resolved first, so a link in a bin folder is judged by the
 * file it leads to.
 */
#include "platform/program_location.h"

#include "platform/layer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace nivola::platform {

using namespace Qt::StringLiterals;

namespace {

// `path` is `folder` or lies below it; both canonical.
bool within(const QString& path, const QString& folder)
{
    // The slash keeps "/tmpfoo" out of "/tmp"; the root already ends with one.
    return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

bool underTemporaryFolder(const QString& path, const QStringList& temporary)
{
    for (const QString& folder : temporary) {
        // Resolved as the program's path is, or a linked temporary folder would never match; empty
        // when the folder does not exist.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (!canonical.isEmpty() && within(path, canonical))
            return true;
    }
    return false;
}

bool insideBuildTree(const QString& path)
{
    QDir folder = QFileInfo(path).dir();
    // Starts at the program's own folder and ends after the root, where cdUp() fails.
    do {
        if (folder.exists(u"CMakeCache.txt"_s))
            return true;
    } while (folder.cdUp());
    return false;
}

bool besideItsDesktopEntry(const QString& path)
{
    // For /usr/bin/nivola this looks for /usr/share/applications/nivola.desktop.
    QDir bin = QFileInfo(path).dir();
    if (bin.dirName() != u"bin"_s || !bin.cdUp())
        return false;
    return QFileInfo(bin.filePath(u"share/applications/"_s + QLatin1StringView(desktopEntryName))).isFile();
}

} // namespace

QStringList temporaryFolders()
{
    return {QDir::tempPath(), u"/tmp"_s, u"/var/tmp"_s, u"/dev/shm"_s};
}

ProgramLocation locateProgram(const QString& program, const QStringList& temporary)
{
    const QFileInfo file(program);
    ProgramLocation location{file.canonicalFilePath(), ProgramPlace::notInstalled};
    // Only an existing file has a canonical path; a missing one stays notInstalled.
    if (location.path.isEmpty()) {
        location.path = file.absoluteFilePath();
        return location;
    }
    // Tested first, so a complete prefix unpacked under /tmp still counts as temporary.
    if (underTemporaryFolder(location.path, temporary))
        location.place = ProgramPlace::temporary;
    else if (besideItsDesktopEntry(location.path) && !insideBuildTree(location.path))
        location.place = ProgramPlace::installed;
    return location;
}

ProgramLocation runningProgram()
{
    return locateProgram(QCoreApplication::applicationFilePath());
}

} // namespace nivola::platform
