#pragma once

#include "platform/layer.h"

#include <QString>
#include <QStringList>

namespace nivola::platform {

// The program's desktop entry: the file name it is installed under in share/applications, and the
// name of its entry in the user's autostart folder.
inline constexpr char desktopEntryName[] = "nivola.desktop";
// The program's icon in the icon theme (share/icons/hicolor).
inline constexpr char iconName[] = "nivola";

// Where a program file lives, as far as starting it with the user's session goes.
enum class ProgramPlace : quint8 {
    installed, // in a prefix's bin/, with the prefix's share/applications entry beside it
    notInstalled, // a build folder or any other place no installation put it
    temporary, // under a temporary folder: gone, or another program, at a later login
};

struct ProgramLocation {
    QString path; // the program file, symbolic links resolved
    ProgramPlace place = ProgramPlace::notInstalled;
};

// The folders that hold temporary files: $TMPDIR, /tmp, /var/tmp and /dev/shm.
QStringList temporaryFolders();

// Where `program` lives. It is installed when it is <prefix>/bin/<name> and
// <prefix>/share/applications/nivola.desktop exists, unless it is under one of `temporary` or
// inside a build tree (a folder above it holds a CMakeCache.txt).
ProgramLocation locateProgram(const QString& program, const QStringList& temporary = temporaryFolders());

// Where the running program lives. Needs the application object.
ProgramLocation runningProgram();

} // namespace nivola::platform
