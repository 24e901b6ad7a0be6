/*
 * Makes square icons out of pictures, puts them on folders and keeps the list of folders dressed.
 * Dressing goes from the decoded picture to a PNG named by its content, then to the folder marks,
 * which report for each folder whether it took. Both dressing and restoring end in a save that
 * writes the lists, raises the revision and signals it. Folders are held in two lists, those found
 * at launch or dressed since and those absent at launch, and their paths are normalised first so
 * that comparing strings is enough.
 */
#include "wallpapers/folder_icons.h"

#include "platform/defaults.h"
#include "platform/folder_icon_marks.h"
#include "wallpapers/layer.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>

namespace nivola::wallpapers {

using namespace Qt::StringLiterals;

namespace {

// A picture is read at most this large on its longer side: enough for the icon, and a huge
// picture costs no more memory than this.
constexpr int readSide = 4 * FolderIcons::iconSide;

} // namespace

// Works on the text of the path and does not resolve symbolic links: "/a/b/../c/" becomes "/a/c",
// but a link and its target stay two different folders.
QString folderPath(const QString& folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

const std::vector<QString>& FolderIcons::iconNames()
{
    static const std::vector<QString> names{u"pb_scarf"_s, u"bunny_ski"_s, u"pb_skate"_s, u"bunny_cookie"_s,
        u"pb_star"_s, u"bunny_tree"_s, u"bear_cocoa"_s, u"cat_gift"_s, u"puppy_antlers"_s, u"penguin_sled"_s,
        u"fox_hat"_s, u"mouse_stocking"_s, u"lamb_earmuffs"_s, u"santa"_s, u"snowman"_s, u"elf"_s, u"reindeer"_s,
        u"gingerbread"_s, u"penguin"_s, u"polarbear"_s, u"tree"_s, u"gifts"_s, u"yeti"_s};
    return names;
}

const std::vector<FolderIcons::Icon>& FolderIcons::icons()
{
    static const std::vector<Icon> list = iconsIn(u":/folders"_s);
    return list;
}

std::vector<FolderIcons::Icon> FolderIcons::iconsIn(const QString& base)
{
    std::vector<Icon> list;
    for (const QString& name : iconNames()) {
        const QString file = base + u"/folder-"_s + name + u".png"_s;
        const QString preview = base + u"/preview/folder-"_s + name + u".png"_s;
        if (QFileInfo::exists(file))
            list.push_back({name, file, QFileInfo::exists(preview) ? preview : file});
    }
    return list;
}

std::optional<QImage> FolderIcons::iconImage(const QString& picture)
{
    QImageReader reader(picture);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The size is asked for before decoding, so the reader can scale while it reads: 8192 by 4096
    // comes in as 4096 by 2048. A format that does not tell its size is read in full.
    if (size.isValid() && std::max(size.width(), size.height()) > readSide)
        reader.setScaledSize(size.scaled(readSide, readSide, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return std::nullopt;

    // A new image's pixels are uninitialised, so the fill is what makes the margins transparent.
    QImage icon(iconSide, iconSide, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    // The longer side becomes 1024, and smaller pictures are enlarged: 4096 by 2048 has factor
    // 0.25, giving 1024 by 512 drawn 256 pixels from the top.
    const double factor = double(iconSide) / std::max(image.width(), image.height());
    const double width = image.width() * factor;
    const double height = image.height() * factor;
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF((iconSide - width) / 2, (iconSide - height) / 2, width, height), image);
    painter.end();
    return icon;
}

QString FolderIcons::standardFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Nivola/FolderIcons"_s;
}

FolderIcons::FolderIcons(Defaults& defaults, FolderIconMarks& marks, QString iconsFolder, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_marks(marks)
    , m_iconsFolder(std::move(iconsFolder))
{
    // Stored paths are normalised again, so two spellings of one folder become one entry.
    for (const QString& stored : defaults.texts(QLatin1StringView(changedKey)).value_or(QStringList())) {
        if (stored.isEmpty())
            continue;
        const QString path = folderPath(stored);
        QStringList& into = QFileInfo::exists(path) ? m_changed : m_absent;
        if (!into.contains(path))
            into.append(path);
    }
}

std::optional<QString> FolderIcons::currentIcon(const QString& folder) const
{
    return m_marks.icon(folder);
}

std::optional<QString> FolderIcons::iconFile(const QImage& icon) const
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!icon.save(&buffer, "PNG"))
        return std::nullopt;
    // Named after its content: one file for every folder dressed with the same picture.
    const QString name
        = QString::fromLatin1(QCryptographicHash::hash(png, QCryptographicHash::Sha256).toHex().left(32));
    const QString path = m_iconsFolder + u'/' + name + u".png"_s;
    if (QFileInfo::exists(path))
        return path;
    if (!QDir().mkpath(m_iconsFolder))
        return std::nullopt;
    // The name appears only on commit, once the data is written, which is why the existence check
    // above can reuse a file without reading it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit())
        return std::nullopt;
    return path;
}

int FolderIcons::apply(const QString& picture, const QStringList& folders)
{
    const std::optional<QImage> icon = iconImage(picture);
    if (!icon)
        return 0;
    const std::optional<QString> file = iconFile(*icon);
    int count = 0;
    for (const QString& folder : folders) {
        const QString path = folderPath(folder);
        // Without an icon file each folder is skipped and the count stays 0, but the save below
        // still runs.
        if (!file || !QFileInfo(path).isDir() || !m_marks.set(path, *file))
            continue;
        ++count;
        if (!m_changed.contains(path))
            m_changed.append(path);
        // A folder that came back since launch moves to the other list; left here, it would still
        // be stored after its icon was taken off.
        m_absent.removeAll(path);
    }
    save();
    return count;
}

void FolderIcons::restore(const QStringList& folders)
{
    // A copy: `folders` may be `changed` itself, which shrinks below.
    const QStringList asked = folders; // NOLINT(performance-unnecessary-copy-initialization)
    for (const QString& folder : asked) {
        const QString path = folderPath(folder);
        if (m_marks.remove(path, m_iconsFolder))
            m_changed.removeAll(path);
    }
    save();
}

void FolderIcons::save()
{
    QStringList stored = m_changed;
    for (const QString& path : std::as_const(m_absent)) {
        if (!stored.contains(path))
            stored.append(path);
    }
    m_defaults.setTexts(QLatin1StringView(changedKey), stored);
    // Raised after storing and before the signal, so a listener sees the new number and the stored
    // list together.
    ++m_revision;
    Q_EMIT revisionChanged(m_revision);
}

} // namespace nivola::wallpapers
