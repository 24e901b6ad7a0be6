/*
 * Turns a downloaded tarball into a release folder and later proves that folder unchanged. The
 * unpacker streams the archive entry by entry into a private temporary folder, hashing each file
 * as it is written, and stops at the first entry that breaks a rule. Only after the version file
 * matches is the tree opened to other users and renamed to its version's name. The hashes gathered
 * on the way are returned with the folder, and the later check reads the files again and compares
 * them.
 */
#include "updates/staged_release.h"

#include "updates/layer.h"
#include "updates/updates_log.h"
#include "updates/versions.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace nivola::updates {

using namespace Qt::StringLiterals;

namespace {

constexpr mode_t privateFolderMode = 0700;
constexpr mode_t installedFolderMode = 0755;
constexpr mode_t programMode = 0755;
constexpr mode_t dataMode = 0644;
constexpr mode_t executeBits = 0111;
constexpr mode_t specialBits = 07000;
// Bounds the read of a file that came out of the tarball, whatever its size.
constexpr qint64 longestVersionFile = 256;

using Archive = std::unique_ptr<archive, decltype(&archive_read_free)>;

// The entry's path made relative and plain, or nothing when it is absolute, empty or climbs.
std::optional<QString> plainPath(const char* raw)
{
    if (!raw)
        return std::nullopt;
    const QString path = QString::fromUtf8(raw);
    if (path.isEmpty() || path.startsWith(u'/'))
        return std::nullopt;
    QStringList parts;
    // Empty and "." parts vanish, so "./share//nivola/version" becomes "share/nivola/version", the
    // form used as key in the hashes. A ".." is refused even where it would stay inside, as in
    // "a/../b".
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u"..")
            return std::nullopt;
        if (part != u".")
            parts.append(part);
    }
    if (parts.isEmpty())
        return QString(); // the archive's own top folder
    return parts.join(u'/');
}

// A write may take fewer bytes than asked or be interrupted by a signal, so this goes on from
// where the last one stopped until nothing is left.
bool writeAll(int descriptor, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= std::size_t(written);
    }
    return true;
}

// Unpacks into `folder`, which exists and is empty; fills `hashes`. False at the first breach.
class Unpacker {
public:
    Unpacker(QString folder, const UnpackLimits& limits, std::map<QString, QByteArray>& hashes)
        : m_folder(std::move(folder))
        , m_limits(limits)
        , m_hashes(hashes)
    {
    }

    // A false result can leave files half unpacked; the caller removes the whole folder.
    bool unpack(const QString& tarball)
    {
        const Archive reader(archive_read_new(), &archive_read_free);
        if (!reader)
            return false;
        // Only xz, no compression and the tar format are enabled, so libarchive refuses other
        // kinds of archive at opening or at the first header.
        archive_read_support_filter_xz(reader.get());
        archive_read_support_filter_none(reader.get());
        archive_read_support_format_tar(reader.get());
        if (archive_read_open_filename(reader.get(), QFile::encodeName(tarball).constData(), 1 << 16) != ARCHIVE_OK)
            return refuse(u"unreadable tarball"_s);
        int entries = 0;
        for (;;) {
            archive_entry* entry = nullptr;
            const int status = archive_read_next_header(reader.get(), &entry);
            if (status == ARCHIVE_EOF)
                return true;
            // Warnings from libarchive count as damage too, not just its errors.
            if (status != ARCHIVE_OK)
                return refuse(u"damaged tarball"_s);
            // Folders count towards the limit as well as files: with a limit of 10,000, entry
            // 10,001 is refused before anything of it is written.
            if (++entries > m_limits.entries)
                return refuse(u"too many entries"_s);
            if (!take(reader.get(), entry))
                return false;
        }
    }

private:
    bool refuse(const QString& why)
    {
        qCWarning(lcUpdates) << "The release's tarball was refused:" << why;
        return false;
    }

    bool take(archive* reader, archive_entry* entry)
    {
        const std::optional<QString> path = plainPath(archive_entry_pathname(entry));
        if (!path)
            return refuse(u"a path outside the release"_s);
        // Hard links are tested here because a tar entry for one can carry a regular file type and
        // would otherwise reach the file case below.
        if (archive_entry_hardlink(entry) || archive_entry_symlink(entry))
            return refuse(u"a link"_s);
        const mode_t mode = archive_entry_mode(entry);
        if (mode & specialBits)
            return refuse(u"a setuid, setgid or sticky entry"_s);
        switch (archive_entry_filetype(entry)) {
        case AE_IFDIR:
            return path->isEmpty() || QDir().mkpath(QDir(m_folder).filePath(*path)) || refuse(u"a folder"_s);
        case AE_IFREG:
            if (path->isEmpty())
                return refuse(u"a nameless file"_s);
            // One execute bit for anybody is enough to make a program: 0744 becomes 0755, while
            // 0600 becomes 0644.
            return writeFile(reader, *path, (mode & executeBits) ? programMode : dataMode);
        default:
            return refuse(u"a device, pipe or link"_s);
        }
    }

    bool writeFile(archive* reader, const QString& path, mode_t mode)
    {
        const QString target = QDir(m_folder).filePath(path);
        // A tarball need not list a folder before the files in it, so missing parents are made
        // here.
        if (!QDir().mkpath(QFileInfo(target).path()))
            return refuse(u"a folder"_s);
        // No entry is a link, so nothing inside the fresh folder can lead elsewhere; O_EXCL still
        // refuses a second entry of the same name rather than letting it replace the first.
        const int descriptor
            = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (descriptor < 0)
            return refuse(u"a file that could not be written"_s);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        bool good = true;
        for (;;) {
            const void* block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            const int status = archive_read_data_block(reader, &block, &size, &offset);
            if (status == ARCHIVE_EOF)
                break;
            // Sparse holes would need seeking; our tarballs have none, so a hole is a breach too.
            if (status != ARCHIVE_OK || offset != m_written) {
                good = refuse(u"a damaged file"_s);
                break;
            }
            // Counted before writing and over all files together: with a limit of 1024 MiB, two
            // files of 600 MiB fail partway through the second.
            m_total += qint64(size);
            if (m_total > m_limits.bytes) {
                good = refuse(u"too large"_s);
                break;
            }
            const char* data = static_cast<const char*>(block);
            if (!writeAll(descriptor, data, size)) {
                good = refuse(u"a file that could not be written"_s);
                break;
            }
            hash.addData(QByteArrayView(data, qsizetype(size)));
            m_written += qint64(size);
        }
        // Back to zero on failure as well as success, since the next file's first block must start
        // at offset 0.
        m_written = 0;
        // The mode given to open is narrowed by the umask, so 0755 under umask 077 would be 0700;
        // fchmod sets it exactly. Here and at the close, `good` comes last so that the call runs
        // even after a failure.
        good = (::fchmod(descriptor, mode) == 0 && good);
        good = (::close(descriptor) == 0 && good);
        // The hash is of the bytes handed to write, so a later check compares the disk with what
        // the tarball held.
        if (good)
            m_hashes[path] = hash.result().toHex();
        return good;
    }

    QString m_folder;
    UnpackLimits m_limits;
    // Belongs to the caller and must outlive the unpacker.
    std::map<QString, QByteArray>& m_hashes;
    // Bytes of all files so far; unlike `m_written` it is not reset between files.
    qint64 m_total = 0;
    // Bytes of the current file so far, which is also the offset its next block must have.
    qint64 m_written = 0;
};

bool versionFileSays(const QString& folder, const QString& version)
{
    QFile file(QDir(folder).filePath(QString::fromLatin1(versionFilePath)));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Trimming lets the file end with a newline; apart from outer white space the text must match
    // exactly.
    return QString::fromUtf8(file.read(longestVersionFile)).trimmed() == version;
}

// Folders become 0755 once everything is in: the user's own, readable as a program's are.
bool openFolders(const QString& folder)
{
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    bool good = true;
    // The chmod stands before `good`, so one failure does not keep the remaining folders from
    // being tried.
    while (it.hasNext())
        good = (::chmod(QFile::encodeName(it.next()).constData(), installedFolderMode) == 0) && good;
    // The top folder comes last: its 0700 keeps other users out until the folders below are done.
    return (::chmod(QFile::encodeName(folder).constData(), installedFolderMode) == 0) && good;
}

} // namespace

std::variant<StagedRelease, InstallFailure> unpackRelease(
    const QString& tarball, const QString& releases, const QString& version, const UnpackLimits& limits)
{
    // The version becomes a folder name below, so it is checked before any path is built from it.
    if (!isPlainVersion(version)) {
        qCWarning(lcUpdates) << "A release with an unusable version was refused:" << version;
        return InstallFailure::notOurs;
    }
    if (!QDir().mkpath(releases))
        return InstallFailure::replace;
    const QString incoming
        = QDir(releases).filePath(u".incoming-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces));
    // Plain mkdir fails when the name exists, which guarantees the empty folder the unpacker
    // relies on, and sets the private mode from the start.
    if (::mkdir(QFile::encodeName(incoming).constData(), privateFolderMode) != 0)
        return InstallFailure::replace;

    StagedRelease staged{version, QDir(releases).filePath(version), {}};
    Unpacker unpacker(incoming, limits, staged.hashes);
    bool good = unpacker.unpack(tarball);
    if (good && !versionFileSays(incoming, version)) {
        qCWarning(lcUpdates) << "The release's version file does not say" << version;
        good = false;
    }
    if (!good) {
        QDir(incoming).removeRecursively();
        return InstallFailure::notOurs;
    }
    // A release of the same version left by an earlier run is replaced by the one just proved.
    if (QFileInfo::exists(staged.folder) || QFileInfo(staged.folder).isSymLink()) {
        // A link is removed itself, leaving what it points to alone; a real folder is removed with
        // its contents.
        if (QFileInfo(staged.folder).isSymLink() ? !QFile::remove(staged.folder)
                                                 : !QDir(staged.folder).removeRecursively()) {
            QDir(incoming).removeRecursively();
            return InstallFailure::replace;
        }
    }
    // Both names lie in `releases`, so the rename stays within one folder and the version's folder
    // appears complete in a single step.
    if (!openFolders(incoming)
        || ::rename(QFile::encodeName(incoming).constData(), QFile::encodeName(staged.folder).constData()) != 0) {
        QDir(incoming).removeRecursively();
        return InstallFailure::replace;
    }
    return staged;
}

bool stagedTreeUnchanged(const StagedRelease& release)
{
    std::size_t seen = 0;
    QDirIterator it(release.folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    const QDir root(release.folder);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // Tested before the folder and file tests, because those follow a link and would describe
        // its target.
        if (info.isSymLink())
            return false;
        if (info.isDir())
            continue;
        if (!info.isFile())
            return false;
        // Keys are relative to the release folder, so the path is cut the same way before the
        // lookup; a file with no entry was not in the tarball.
        const auto expected = release.hashes.find(root.relativeFilePath(info.filePath()));
        if (expected == release.hashes.end())
            return false;
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!hash.addData(&file) || hash.result().toHex() != expected->second)
            return false;
        ++seen;
    }
    // Each file seen matched an entry of its own, so equal counts mean none is missing: 3 hashes
    // but 2 files found gives false.
    return seen == release.hashes.size();
}

} // namespace nivola::updates
