/*
 * Marks folders with a custom icon in two places: a metadata attribute set through GIO, and the
 * `Icon` key of a desktop-entry file inside the folder. `DesktopFolderIconMarks` tries both,
 * touching the metadata only where a session bus is found. The file is read whole, edited as text
 * through `Lines` so that unrelated lines keep their order, and written back whole. `withIcon`
 * saves a foreign icon under a key of its own and `withoutIcon` restores it, so the two must agree
 * on those keys.
 */
#include "platform/linux/folder_icon_files.h"

#include "platform/layer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <gio/gio.h>
#include <memory>
#include <vector>

namespace nivola::platform {

using namespace Qt::StringLiterals;

namespace {

constexpr char desktopEntryGroup[] = "[Desktop Entry]";
constexpr char iconKey[] = "Icon";
// The icon the file named before ours, put back when ours goes.
constexpr char previousKey[] = "X-Nivola-PreviousIcon";
// We made the file: it may go once nothing else is in it.
constexpr char madeKey[] = "X-Nivola-Made";
constexpr char metadataKey[] = "metadata::custom-icon";

// A value as the desktop-entry files escape it.
QByteArray escaped(const QString& value)
{
    QByteArray out;
    const QByteArray bytes = value.toUtf8();
    // A space is escaped only at the front, where the trimming in `Lines::value` would lose it: "
    // a b" becomes "\sa b".
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else if (c == ' ' && i == 0)
            out += "\\s";
        else
            out += c;
    }
    return out;
}

// Undoes `escaped` in one pass from the left, so an escaped backslash followed by "n" does not
// turn into a line break. A backslash at the very end is kept, and one before an unknown letter is
// dropped.
QString unescaped(const QByteArray& value)
{
    QByteArray out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case 's':
            out += ' ';
            break;
        default:
            out += value[i];
        }
    }
    return QString::fromUtf8(out);
}

// A file's lines and where its "[Desktop Entry]" group lies.
struct Lines {
    std::vector<QByteArray> lines;
    qsizetype header = -1; // the group's header line; -1 without one
    qsizetype end = 0; // one past the group's last line

    explicit Lines(const QByteArray& text)
    {
        for (const QByteArray& line : text.split('\n'))
            lines.push_back(line);
        // Splitting "a\n" gives "a" and an empty piece; without dropping that piece, `text` would
        // add a blank line on each rewrite.
        if (!lines.empty() && lines.back().isEmpty())
            lines.pop_back();
        for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
            const QByteArray trimmed = lines[std::size_t(i)].trimmed();
            if (header < 0 && trimmed == desktopEntryGroup) {
                header = i;
                // The group runs to the end of the file unless a later line starting with "[" cuts
                // it short. Only the first group of this name counts.
                end = qsizetype(lines.size());
            } else if (header >= 0 && trimmed.startsWith('[')) {
                end = i;
                break;
            }
        }
    }

    // The line of `key` in the group; -1 without one.
    qsizetype find(const char* key) const
    {
        if (header < 0)
            return -1;
        for (qsizetype i = header + 1; i < end; ++i) {
            const QByteArray& line = lines[std::size_t(i)];
            const qsizetype equals = line.indexOf('=');
            // The whole key is compared, so a translated "Icon[de]" is not taken for "Icon", and a
            // line starting with "=" has no key.
            if (equals > 0 && line.left(equals).trimmed() == key)
                return i;
        }
        return -1;
    }

    std::optional<QString> value(const char* key) const
    {
        const qsizetype at = find(key);
        if (at < 0)
            return std::nullopt;
        const QByteArray& line = lines[std::size_t(at)];
        return unescaped(line.mid(line.indexOf('=') + 1).trimmed());
    }

    // For lines inside the group only, since `end` moves along. Indexes found earlier for later
    // lines are stale afterwards and must be looked up again.
    void erase(qsizetype at)
    {
        lines.erase(lines.begin() + at);
        --end;
    }

    void insert(qsizetype at, QByteArray line)
    {
        lines.insert(lines.begin() + at, std::move(line));
        ++end;
    }

    QByteArray text() const
    {
        QByteArray out;
        for (const QByteArray& line : lines)
            out += line + '\n';
        return out;
    }
};

QByteArray entry(const char* key, const QString& value)
{
    return QByteArray(key) + '=' + escaped(value);
}

bool isOurs(const std::optional<QString>& icon, const QString& ownIcons)
{
    // Both paths are cleaned first, so "/a/icons/../x.png" does not pass as lying inside
    // "/a/icons".
    return icon && isInside(QDir::cleanPath(*icon), QDir::cleanPath(ownIcons));
}

// Lets a unique_ptr release a GObject reference; it is not called for a null pointer, such as the
// result of a failed query.
struct GObjectUnref {
    void operator()(void* object) const { g_object_unref(object); }
};
template <typename T>
using GPointer = std::unique_ptr<T, GObjectUnref>;

// gvfs answers only on a session bus; without one GIO would try to start a bus of its own.
bool sessionBusNamed()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + u"/bus"_s);
}

// The `.directory` of `folder` as it is now: empty when there is none; nothing when it cannot
// be read or must be left alone (a link, too large).
std::optional<QByteArray> readDirectory(const QString& path)
{
    const QFileInfo info(path);
    // Tested before `exists`, which follows links: a dangling link would otherwise look like a
    // missing file and be replaced.
    if (info.isSymLink())
        return std::nullopt;
    if (!info.exists())
        return QByteArray();
    if (!info.isFile() || info.size() > directory_file::largest)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte more than the limit is asked for, so a file that grew after the size check is
    // refused rather than cut short.
    QByteArray text = file.read(directory_file::largest + 1);
    if (text.size() > directory_file::largest)
        return std::nullopt;
    return text;
}

bool writeDirectory(const QString& path, const std::optional<QByteArray>& text)
{
    // No text means the file should go, and one that is already missing counts as success.
    if (!text)
        return !QFileInfo::exists(path) || QFile::remove(path);
    // QSaveFile replaces the target only on commit, so a failed write leaves the old file as it
    // was.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(*text) == text->size() && file.commit();
}

// Success differs by direction: `set` needs only one of the two places to take the icon, while
// `remove` needs both to be free of ours.
class DesktopFolderIconMarks final : public FolderIconMarks {
public:
    bool set(const QString& folder, const QString& icon) override
    {
        if (!QFileInfo(folder).isDir())
            return false;
        const bool metadata = sessionBusNamed()
            && gio_metadata::setIcon(folder, QUrl::fromLocalFile(icon).toString(QUrl::FullyEncoded));
        const QString path = QDir(folder).filePath(QString::fromLatin1(directory_file::name));
        // When the file must be left alone the text is nothing, and only the metadata can make
        // this succeed.
        const std::optional<QByteArray> text = readDirectory(path);
        const bool directory = text && writeDirectory(path, directory_file::withIcon(*text, icon));
        return metadata || directory;
    }

    bool remove(const QString& folder, const QString& ownIcons) override
    {
        if (!QFileInfo(folder).isDir())
            return false;
        bool left = false;
        if (sessionBusNamed()) {
            const auto ours = [&] {
                const std::optional<QString> uri = gio_metadata::icon(folder);
                return uri && isOurs(QUrl(*uri).toLocalFile(), ownIcons);
            };
            if (ours())
                gio_metadata::setIcon(folder, QString());
            // Asked again instead of trusting the result of the call: what counts is whether our
            // icon is still there.
            left = ours();
        }
        const QString path = QDir(folder).filePath(QString::fromLatin1(directory_file::name));
        const std::optional<QByteArray> text = readDirectory(path);
        // `left` stands last in the condition so that the file is still rewritten when the
        // metadata has already failed.
        if (text && isOurs(directory_file::icon(*text), ownIcons))
            left = !writeDirectory(path, directory_file::withoutIcon(*text, ownIcons)) || left;
        return !left;
    }

    std::optional<QString> icon(const QString& folder) const override
    {
        if (sessionBusNamed()) {
            const std::optional<QString> uri = gio_metadata::icon(folder);
            // An address that is not a local file is passed over, and the folder's own file is
            // asked instead.
            if (uri && QUrl(*uri).isLocalFile())
                return QUrl(*uri).toLocalFile();
        }
        const std::optional<QByteArray> text
            = readDirectory(QDir(folder).filePath(QString::fromLatin1(directory_file::name)));
        const std::optional<QString> named = text ? directory_file::icon(*text) : std::nullopt;
        // A relative value, such as a theme icon's name, points to no file and gives nothing.
        return named && QDir::isAbsolutePath(*named) ? named : std::nullopt;
    }
};

} // namespace

bool isInside(const QString& path, const QString& folder)
{
    // The added slash keeps "/a/icons2/x.png" from counting as inside "/a/icons". The comparison
    // is plain text, so callers clean the paths first where needed.
    return !folder.isEmpty() && path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

namespace directory_file {

// From "Icon=folder-red" under the header it makes "Icon=/i/a.png" followed by the previous-icon
// key holding "folder-red". Both go in directly below the header, the icon last and therefore on
// top.
QByteArray withIcon(const QByteArray& text, const QString& icon)
{
    Lines file(text);
    // A missing file reads as empty text, so blank text means that the file is ours to delete
    // later.
    const bool made = text.trimmed().isEmpty();
    if (file.header < 0) {
        if (!file.lines.empty() && !file.lines.back().trimmed().isEmpty())
            file.lines.emplace_back();
        file.lines.emplace_back(desktopEntryGroup);
        file.header = qsizetype(file.lines.size()) - 1;
        file.end = qsizetype(file.lines.size());
    }
    const std::optional<QString> before = file.value(iconKey);
    // The new icon's folder stands for all our icons: an old icon from the same folder is ours and
    // is not saved as the previous one.
    const QString ownIcons = QFileInfo(icon).absolutePath();
    if (const qsizetype at = file.find(iconKey); at >= 0)
        file.erase(at);
    // A previous icon already on record is not overwritten, so the oldest saved one is what comes
    // back.
    if (before && !isOurs(before, ownIcons) && file.find(previousKey) < 0)
        file.insert(file.header + 1, entry(previousKey, *before));
    file.insert(file.header + 1, entry(iconKey, icon));
    if (made)
        file.insert(file.end, entry(madeKey, u"true"_s));
    return file.text();
}

// Returns the text without our icon, or nothing when the file itself should be deleted. If the
// icon is no longer ours, someone has chosen another and the text is returned unchanged.
std::optional<QByteArray> withoutIcon(const QByteArray& text, const QString& ownIcons)
{
    Lines file(text);
    const qsizetype at = file.find(iconKey);
    if (at < 0 || !isOurs(file.value(iconKey), ownIcons))
        return text;
    file.erase(at);
    // Looked up only after the erase above, which may have shifted the lines.
    if (const qsizetype previous = file.find(previousKey); previous >= 0) {
        const QString icon = *file.value(previousKey);
        file.erase(previous);
        file.insert(file.header + 1, entry(iconKey, icon));
    }
    if (file.find(madeKey) >= 0) {
        bool alone = true;
        // Only blank lines, the group header and our marker may remain; a restored icon or a line
        // added by others keeps the file.
        for (qsizetype i = 0; i < qsizetype(file.lines.size()); ++i) {
            const QByteArray trimmed = file.lines[std::size_t(i)].trimmed();
            alone = alone && (trimmed.isEmpty() || i == file.header || i == file.find(madeKey));
        }
        if (alone)
            return std::nullopt;
    }
    return file.text();
}

std::optional<QString> icon(const QByteArray& text)
{
    return Lines(text).value(iconKey);
}

} // namespace directory_file

namespace gio_metadata {

bool setIcon(const QString& folder, const QString& iconUri)
{
    const GPointer<GFile> file(g_file_new_for_path(QFile::encodeName(folder).constData()));
    GError* error = nullptr;
    const QByteArray uri = iconUri.toUtf8();
    // An empty address clears the attribute, which GIO does when given the invalid type with no
    // value.
    const bool done = iconUri.isEmpty() ? g_file_set_attribute(file.get(), metadataKey, G_FILE_ATTRIBUTE_TYPE_INVALID,
                          nullptr, G_FILE_QUERY_INFO_NONE, nullptr, &error)
                                        : g_file_set_attribute_string(file.get(), metadataKey, uri.constData(),
                                            G_FILE_QUERY_INFO_NONE, nullptr, &error);
    if (error)
        g_error_free(error);
    return done;
}

std::optional<QString> icon(const QString& folder)
{
    const GPointer<GFile> file(g_file_new_for_path(QFile::encodeName(folder).constData()));
    GError* error = nullptr;
    const GPointer<GFileInfo> info(g_file_query_info(file.get(), metadataKey, G_FILE_QUERY_INFO_NONE, nullptr, &error));
    if (error)
        g_error_free(error);
    if (!info)
        return std::nullopt;
    const char* value = g_file_info_get_attribute_string(info.get(), metadataKey);
    // The string belongs to `info`, so it is copied before that is released; an empty one counts
    // as no icon.
    return value && *value ? std::optional(QString::fromUtf8(value)) : std::nullopt;
}

} // namespace gio_metadata

std::unique_ptr<FolderIconMarks> desktopFolderIconMarks()
{
    return std::make_unique<DesktopFolderIconMarks>();
}

} // namespace nivola::platform
