#pragma once

#include "wallpapers/layer.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace nivola::platform {
class Defaults;
class FolderIconMarks;
} // namespace nivola::platform

namespace nivola::wallpapers {

// Festive pictures on folders as their icons, and off again. The icon is a 1024-pixel square
// PNG made from the picture and kept under ~/.local/share/Nivola/FolderIcons; the folder's
// contents are never touched. The folders dressed are remembered across launches under
// "changedFolders", so the folders tab can list them and put their icons back. GUI thread.
class FolderIcons final : public QObject {
    Q_OBJECT
public:
    static constexpr int iconSide = 1024; // pixels
    static constexpr char changedKey[] = "changedFolders";
    static constexpr int previewSide = 384;

    // A built-in picture: its name, its file and a smaller copy to show, which is quick to read.
    struct Icon {
        QString name;
        QString file;
        QString preview; // the file itself where no copy is made
        bool operator==(const Icon&) const = default;
    };

    // The built-in pictures' names, in the order the folders tab shows them.
    static const std::vector<QString>& iconNames();
    // The built-in pictures, "folder-" + name + ".png" under ":/folders" with their copies of
    // `previewSide` pixels under "preview/" there, made once; a name whose file is missing is
    // left out.
    static const std::vector<Icon>& icons();
    // The same, under `base`.
    static std::vector<Icon> iconsIn(const QString& base);
    // The square icon made from the picture file `picture`: the picture fitted and centred,
    // the rest transparent; nothing when it cannot be read or is empty.
    static std::optional<QImage> iconImage(const QString& picture);
    // ~/.local/share/Nivola/FolderIcons.
    static QString standardFolder();

    // Loads the folders dressed before: those not there now are not listed, but stay stored.
    FolderIcons(
        Defaults& defaults, FolderIconMarks& marks, QString iconsFolder = standardFolder(), QObject* parent = nullptr);

    // The folders carrying an icon of ours, absolute paths in the order first dressed.
    const QStringList& changed() const { return m_changed; }
    // Goes up by one with every save.
    qint64 revision() const { return m_revision; }
    const QString& iconsFolder() const { return m_iconsFolder; }
    // The picture file the folder shows as its icon now; nothing when it names none.
    std::optional<QString> currentIcon(const QString& folder) const;

    // Puts the icon made from `picture` on every folder of `folders` that is a directory; the
    // number of folders that took it. Nothing is saved when the picture cannot be read.
    int apply(const QString& picture, const QStringList& folders);
    // Takes our icon off these folders and forgets them; a folder whose icon could not be put
    // back, or that is not there now, stays listed.
    void restore(const QStringList& folders);

Q_SIGNALS:
    // A save: `changed` may be new, and every listed folder's icon is read again.
    void revisionChanged(qint64 revision);

private:
    void save();
    std::optional<QString> iconFile(const QImage& icon) const;

    Defaults& m_defaults;
    FolderIconMarks& m_marks;
    QString m_iconsFolder;
    QStringList m_changed;
    // Stored folders not there at launch (a drive not mounted): kept stored, not listed.
    QStringList m_absent;
    qint64 m_revision = 0;
};

// The folder's path as `changed` holds it: absolute and clean.
QString folderPath(const QString& folder);

} // namespace nivola::wallpapers
