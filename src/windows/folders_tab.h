#pragma once

#include "windows/layer.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

namespace nivola::kit {
class PictureTile;
class QuietButton;
class ThumbnailSource;
class Toast;
} // namespace nivola::kit

namespace nivola::platform {
class Clock;
} // namespace nivola::platform

namespace nivola::wallpapers {
class FolderIcons;
} // namespace nivola::wallpapers

namespace nivola::windows {

class FolderPickers;

// One square tile of the folders tab: a picture tile that also takes folders dropped on it,
// ringed in blue with a "drop here" label while a drag of files is over it.
class FolderTile final : public QWidget {
    Q_OBJECT
public:
    using Run = std::function<void(const QStringList& paths)>;

    // `takesPictures`: dropped files are passed on as they are, not only the folders among them.
    FolderTile(QString name, bool takesPictures, Run run, ThumbnailSource& thumbnails, Clock& clock,
        QWidget* parent = nullptr);

    const QString& name() const { return m_name; }
    PictureTile* tile() const { return m_tile; }
    bool targeted() const { return m_targeted; }
    QWidget* dropLabel() const { return m_dropLabel; }
    // What a drop of `paths` does: the folders among them, or all of them for the own-picture
    // tile, are run; nothing when none are left.
    void dropped(const QStringList& paths);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setTargeted(bool targeted);

    QString m_name;
    bool m_takesPictures;
    Run m_run;
    PictureTile* m_tile = nullptr;
    QWidget* m_dropLabel = nullptr;
    bool m_targeted = false;
};

// The main window's folders tab: the festive folder pictures as tiles, then a tile for a
// picture of the user's own; folders dropped on a tile, or picked after a click on it, get its
// picture as their icon, and a toast tells how many did. Below, while any folder is dressed,
// the list of dressed folders, each with a button that puts its icon back, and a button for all.
class FoldersTab final : public QWidget {
    Q_OBJECT
public:
    static constexpr int gridColumns = 6;
    static constexpr int gridSpacing = 14;
    static constexpr int rowIconSide = 30; // points

    // Everything it is handed outlives it.
    FoldersTab(FolderIcons& icons, FolderPickers& pickers, Toast& toast, ThumbnailSource& thumbnails, Clock& clock,
        QWidget* parent = nullptr);
    ~FoldersTab() override;

    // One per built-in picture, then the own-picture tile.
    const std::vector<FolderTile*>& tiles() const { return m_tiles; }
    // The dressed folders' section; hidden while none is dressed.
    QWidget* dressedSection() const { return m_dressed; }
    QuietButton* putAllBackButton() const { return m_putAllBack; }
    // One row per dressed folder, in order.
    const std::vector<QWidget*>& rows() const { return m_rows; }

    // The parent folder of `folder` as the list shows it, the home folder written "~".
    static QString parentLine(const QString& folder, const QString& home);

    // The tiles' actions.
    void useIcon(const QStringList& paths, const QString& picture);
    void useOwnPicture(const QStringList& paths);
    void dressFolders(const QString& picture, const QStringList& folders);
    void putBack(const QString& folder);
    void putAllBack();

private:
    QWidget* header();
    QWidget* grid(ThumbnailSource& thumbnails, Clock& clock);
    QWidget* makeDressedSection();
    void fillRows();

    FolderIcons& m_icons;
    FolderPickers& m_pickers;
    Toast& m_toast;
    std::vector<FolderTile*> m_tiles;
    QWidget* m_dressed = nullptr;
    QWidget* m_list = nullptr;
    QuietButton* m_putAllBack = nullptr;
    std::vector<QWidget*> m_rows;
};

} // namespace nivola::windows
