#pragma once

#include "decorations/decoration_kind.h"
#include "news/layer.h"
#include "trees/tree_look.h"
#include "wallpapers/paper.h"

#include <QImage>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace nivola::news {

// The elf poses of the card pictures: three cheering, two walking.
enum class ElfPose { cheerA, cheerB, cheerC, walkA, walkB };

// The pictures the card pictures borrow from the rest of the program, each a lookup that gives
// nothing where the picture is missing; a card then leaves that picture out and keeps the rest
// in place. GUI thread only.
struct NewsArtSources {
    std::function<std::optional<QImage>(Decoration)> decoration; // at its natural size
    std::function<std::optional<QImage>(const Stretch&)> lights; // the lights hung so, two pixels a point
    std::function<std::optional<QImage>(ElfPose)> elf; // 44 × 58 points
    std::function<std::optional<QImage>()> yeti; // standing, 64 × 76 points
    std::function<std::optional<QImage>()> itemGiftBox; // 68 × 68 points
    std::function<std::optional<QImage>(TreeTrim)> trimIcon; // 34 × 34 points, the tree card's own
    std::function<std::optional<QImage>()> train; // the whole train still
    std::function<std::optional<QImage>()> plainFolder; // the icon theme's folder
    std::function<std::vector<QImage>()> christmasFolders; // "pb_scarf", "santa", "bunny_ski"; missing left out
    std::function<std::optional<QImage>(const QString& name)> sprite; // a game sprite by its name
    std::function<std::optional<QString>(const QString& id)> paperPicture; // a wallpaper's tile picture
    // Image `index` of a wallpaper's day-long picture, at most 720 pixels, read from the
    // thumbnail the file keeps of it: a large frame is never decoded whole (none without one).
    std::function<std::optional<QImage>(const QString& id, int index)> wallpaperThumbnail;
    // The same, made on the first call for a wallpaper and index and kept for the process, a
    // missing one included: the screens of the wide, resolution and dock-move cards.
    std::function<std::optional<QImage>(const QString& id, int index)> keptWallpaperThumbnail;
    // A wallpaper picture file as a tile, at most 160 pixels.
    std::function<std::optional<QImage>(const QString& file)> paperThumb;
    // The desktop picture of the screen the user is on, at most 480 pixels: the one prepared.
    std::function<std::optional<QImage>()> desktop;
    // The screen saver's forest picture, at most 480 pixels.
    std::function<std::optional<QImage>()> forest;

    // The program's own pictures. Each borrowed picture is made once per process, but for the
    // wallpapers' and the desktop's, which are read each time they are asked for (the wallpapers'
    // list once per `NewsArtBuild`).
    static NewsArtSources& shared();
    // Every lookup gives nothing.
    static NewsArtSources none();

    // What the screen-saver card on the user's desktop shows: the desktop's picture, else the
    // forest, else nothing.
    std::optional<QImage> desktopThumbnail() const;
    std::optional<QImage> forestThumbnail() const;
};

// One build of a card's picture: while it lives, the shared sources list the wallpapers at most
// once, however many of them the picture looks up. A build inside another shares its list. GUI
// thread.
class NewsArtBuild {
public:
    NewsArtBuild();
    ~NewsArtBuild();
    NewsArtBuild(const NewsArtBuild&) = delete;
    NewsArtBuild& operator=(const NewsArtBuild&) = delete;

    // The build under way; none outside one.
    static NewsArtBuild* current();
    // The wallpapers, listed on the first call.
    const std::vector<Paper>& papers();

private:
    bool m_outermost;
    std::optional<std::vector<Paper>> m_papers;
};

// How the shared sources list the wallpapers: the program's catalogue, unless `papers` is set.
void setNewsPapers(std::function<std::vector<Paper>()> papers);

// Where the desktop card's picture comes from: the file the screen the user is on shows, else
// what that screen shows, read on the GUI thread.
struct NewsDesktopPicture {
    std::optional<QString> file;
    std::function<QImage()> shown;
};

// How the program finds the desktop picture of the screen the user is on; set once at launch,
// called on the GUI thread. Without it the desktop card shows the forest.
void setNewsDesktopPicture(std::function<NewsDesktopPicture()> where);
// Finds the desktop picture now and decodes its file off the GUI thread, at most 480 pixels; a
// panel does so as it opens, long before its desktop card shows. The card asked before takes
// the same way then.
void prepareNewsDesktopPicture();

// `picture` scaled down so its longer side is at most `side` pixels; null stays null.
QImage thumbnailOf(const QImage& picture, int side);

} // namespace nivola::news
