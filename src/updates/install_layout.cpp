/*
 * Manages the per-user install directly on disk: it derives paths from the root, decides whether a
 * program may be replaced, clears leftovers and switches releases by renaming a symbolic link. No
 * answer is cached, so each call sees the folders as they stand. Switching leaves the running
 * process alone; `relaunch` hands a program path to a shell that waits for that process to end.
 */
#include "updates/install_layout.h"

#include "updates/layer.h"
#include "updates/updates_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace nivola::updates {

using namespace Qt::StringLiterals;

namespace {

constexpr int dpkgMilliseconds = 5000;
constexpr int dpkgPollMilliseconds = 20;
// Write bits of group and others: a root of mode 0775 gives 0775 & 022 = 020, so group write alone
// already counts.
constexpr mode_t othersWrite = 022;
// Shared by `swapIn`, which names its temporary links with it, and `removeLeftovers`, which finds
// them by it.
constexpr char linkPrefix[] = ".current-";

bool inside(const QString& path, const QString& folder)
{
    // The added slash keeps siblings apart: "/home/me/Desktop2" is not inside "/home/me/Desktop".
    // Without the empty check, every absolute path would lie inside an empty folder.
    return !folder.isEmpty() && (path == folder || path.startsWith(folder + u'/'));
}

bool inPersonalFolder(const QString& root)
{
    for (const auto location :
        {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation, QStandardPaths::DownloadLocation}) {
        const QString folder = QDir::cleanPath(QStandardPaths::writableLocation(location));
        // The home folder itself is what these fall back to when the user has none.
        if (folder != QDir::cleanPath(QDir::homePath()) && inside(root, folder))
            return true;
    }
    return false;
}

} // namespace

InstallLayout InstallLayout::forUser()
{
    return InstallLayout{QDir(QDir::homePath()).filePath(u".local/opt/nivola"_s)};
}

QString InstallLayout::releases() const
{
    return QDir(root).filePath(u"releases"_s);
}

QString InstallLayout::current() const
{
    return QDir(root).filePath(u"current"_s);
}

QString InstallLayout::currentProgram() const
{
    return QDir(current()).filePath(u"bin/nivola"_s);
}

QString InstallLayout::currentRelease() const
{
    const QFileInfo link(current());
    // `exists` follows the link, so a dangling `current` gives an empty string.
    return link.exists() ? link.canonicalFilePath() : QString();
}

std::optional<QString> InstallLayout::releaseOf(const QString& program) const
{
    // Both paths are resolved before they are compared, so a program started through `current` is
    // still found under releases. A path that does not exist resolves to an empty string.
    const QString real = QFileInfo(program).canonicalFilePath();
    const QString folder = QFileInfo(releases()).canonicalFilePath();
    if (real.isEmpty() || folder.isEmpty() || !real.startsWith(folder + u'/'))
        return std::nullopt;
    // The first component below the folder: "<folder>/1.2.0/bin/nivola" gives "1.2.0".
    const QString release = real.mid(folder.size() + 1).section(u'/', 0, 0);
    // A dot folder is no release, so `runsReadOnly` answers true for a program inside one.
    if (release.startsWith(u'.'))
        return std::nullopt;
    return QDir(folder).filePath(release);
}

bool runsReadOnly(const QString& program, const InstallLayout& layout)
{
    if (!layout.releaseOf(program))
        return true;
    struct stat info { };
    // A root that cannot be examined counts as read-only, and so does a volume that cannot be
    // queried below.
    if (::stat(QFile::encodeName(layout.root).constData(), &info) != 0 || info.st_uid != ::getuid()
        || (info.st_mode & othersWrite) != 0)
        return true;
    struct statvfs volume { };
    return ::statvfs(QFile::encodeName(layout.root).constData(), &volume) != 0 || (volume.f_flag & ST_RDONLY) != 0;
}

bool packaged(const QString& program)
{
    // Spawned directly, not through QProcess: this runs on a plain thread, where QProcess leaves
    // its machinery behind at the program's end.
    QByteArray path = QFile::encodeName(QFileInfo(program).canonicalFilePath());
    if (path.isEmpty())
        return false;
    posix_spawn_file_actions_t quiet{};
    posix_spawn_file_actions_init(&quiet);
    // Detaches the child from the program's own streams, so dpkg-query's output and complaints go
    // nowhere.
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        posix_spawn_file_actions_addopen(&quiet, stream, "/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    // The spawn call takes pointers to writable characters, hence arrays instead of literals; the
    // sizes 11 and 3 include the terminating zero.
    std::array<char, 11> name{"dpkg-query"};
    std::array<char, 3> search{"-S"};
    std::array<char*, 4> arguments{name.data(), search.data(), path.data(), nullptr};
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, name.data(), &quiet, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0)
        return false;
    int status = 0;
    for (int waited = 0;; waited += dpkgPollMilliseconds) {
        // WNOHANG returns at once while the child still runs, which lets the loop keep a time
        // limit.
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        // The exit status cannot be had, for example because SIGCHLD is ignored, so the question
        // stays unanswered.
        if (ended < 0)
            return false;
        // Reached after 5000 / 20 = 250 sleeps. The blocking wait after the kill collects the
        // child, which would otherwise remain as a zombie.
        if (waited >= dpkgMilliseconds) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(dpkgPollMilliseconds));
    }
}

void removeLeftovers(const InstallLayout& layout, const QString& running)
{
    // Cleaned because `inPersonalFolder` compares text: a trailing slash or ".." would upset the
    // match.
    const QString root = QDir::cleanPath(layout.root);
    if (inPersonalFolder(root))
        return;
    // Empty when `current` points nowhere; then only `running` is spared. Both are compared with
    // resolved paths, so `running` must be resolved as well, as `releaseOf` returns it.
    const QString keep = layout.currentRelease();
    const QDir releases(layout.releases());
    // Hidden brings in dot names, and System brings in broken links, which the listing would
    // otherwise leave out.
    for (const QFileInfo& item :
        releases.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        // Judged before the path is resolved: the link itself goes, while the folder it points at
        // is judged by its own entry.
        if (item.isSymLink()) {
            QFile::remove(item.filePath());
            continue;
        }
        const QString path = item.canonicalFilePath();
        if (path == keep || path == running)
            continue;
        QDir(item.filePath()).removeRecursively();
    }
    for (const QFileInfo& item :
        QDir(root).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        // In the root, a name must have the expected prefix and also be of the expected kind, link
        // or folder; everything else stays.
        const QString name = item.fileName();
        if (name.startsWith(QLatin1StringView(linkPrefix)) && item.isSymLink())
            QFile::remove(item.filePath());
        else if (name.startsWith(u".download-"_s) && !item.isSymLink() && item.isDir())
            QDir(item.filePath()).removeRecursively();
    }
}

std::optional<InstallFailure> swapIn(const InstallLayout& layout, const StagedRelease& staged, UsageEvents& events)
{
    // Checked right before the switch, so a tree altered since staging never becomes `current`.
    if (!stagedTreeUnchanged(staged)) {
        qCWarning(lcUpdates) << "The staged release changed after it was proved; it is not installed";
        QDir(staged.folder).removeRecursively();
        return InstallFailure::notOurs;
    }
    const QString temporary
        = QDir(layout.root)
              .filePath(QLatin1StringView(linkPrefix) + QUuid::createUuid().toString(QUuid::WithoutBraces));
    // Relative, so the install may move with its root.
    const QString target = QDir(layout.root).relativeFilePath(staged.folder);
    // Remembers which of the two calls failed, for the report.
    QString step = u"link"_s;
    int error = 0;
    // `symlink` refuses a name already taken, so the link is made beside `current` and renamed
    // over it. The rename is atomic: `current` leads to the old release or the new one, with no
    // moment in between without a link.
    if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(temporary).constData()) == 0) {
        step = u"rename"_s;
        if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(layout.current()).constData()) == 0)
            return std::nullopt;
    }
    // Saved at once, because the calls that follow may overwrite errno.
    error = errno;
    QFile::remove(temporary);
    QVariantMap properties{
        {u"step"_s, step}, {u"folder_writable"_s, ::access(QFile::encodeName(layout.root).constData(), W_OK) == 0}};
    struct stat info { };
    if (::stat(QFile::encodeName(layout.root).constData(), &info) == 0)
        properties.insert(u"owned_by_me"_s, info.st_uid == ::getuid());
    events.reportError(
        u"update swap"_s, ReportedError{QString::fromLocal8Bit(std::strerror(error)), u"POSIX"_s, error}, properties);
    return InstallFailure::replace;
}

QString relaunchScript()
{
    // Signal 0 only tests that the process exists. With `sh -c`, the first argument after the
    // script becomes "$0", here the program, and the next "$1", the pid. `exec` puts the program
    // in the shell's place.
    return u"while /bin/kill -0 \"$1\" 2>/dev/null; do /bin/sleep 0.2; done; exec \"$0\" --quiet"_s;
}

bool relaunch(const QString& program, qint64 pid)
{
    // The path and the pid travel as the script's own arguments, never inside its text.
    return QProcess::startDetached(u"/bin/sh"_s, {u"-c"_s, relaunchScript(), program, QString::number(pid)});
}

} // namespace nivola::updates
