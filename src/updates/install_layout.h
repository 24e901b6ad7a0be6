#pragma once

#include "core/usage_events.h"
#include "updates/install_failure.h"
#include "updates/layer.h"
#include "updates/staged_release.h"

#include <QString>
#include <optional>

namespace nivola::updates {

// The per-user install the updater keeps: `<root>/releases/<version>/` each release as its tarball
// lays it out, `<root>/current` a symbolic link to the release that starts, and the program at
// `current/bin/nivola` (the user's bin and the desktop entry point through `current`).
struct InstallLayout {
    QString root;

    // ~/.local/opt/nivola
    static InstallLayout forUser();

    QString releases() const;
    QString current() const;
    // The program `current` starts.
    QString currentProgram() const;
    // The release folder `current` points at, resolved; empty when it points nowhere.
    QString currentRelease() const;
    // The release folder `program` (links resolved) lies in, or nothing when it lies in none.
    std::optional<QString> releaseOf(const QString& program) const;
};

// Whether the updater may not replace `program`: it runs outside the layout's releases, or the
// install root is not the user's own, is writable by others, or lies on a read-only mount.
bool runsReadOnly(const QString& program, const InstallLayout& layout);

// Whether a system package owns `program` (`dpkg-query -S`, with the path as its own argument).
// Blocks for as long as dpkg-query runs, at most a few seconds; false when it cannot be asked.
// Any thread.
bool packaged(const QString& program);

// Removes what earlier runs left in the layout: unfinished unpackings and downloads, stray links,
// and every release but `current`'s and the running one (`running`, a release folder or empty).
// Nothing is listed when the root lies in the user's Desktop, Documents or Downloads.
void removeLeftovers(const InstallLayout& layout, const QString& running);

// Points `current` at `staged` by one rename of a new link over it, once the staged tree is
// proved unchanged (else `notOurs`). A failed link or rename leaves `current` as it was, reports
// "update swap" and gives `replace`.
std::optional<InstallFailure> swapIn(const InstallLayout& layout, const StagedRelease& staged, UsageEvents& events);

// The shell script that waits for the process "$1" to end and then starts "$0" with "--quiet".
QString relaunchScript();
// Starts `program` with "--quiet" once the process `pid` has ended, through a detached /bin/sh;
// the caller then quits. False when the shell could not be started.
bool relaunch(const QString& program, qint64 pid);

} // namespace nivola::updates
