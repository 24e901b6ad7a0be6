#pragma once

#include "news/layer.h"

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace nivola::news {

// The elf poses of the card pictures: three cheering, two walking.
enum class ElfPose { cheerA, cheerB, cheerC, walkA, walkB };

// How a card hangs a string of lights, in points: `length` the width of its natural box, `dip`
// how far the middle sags below the line between the ends, `rise` how much higher the right end
// hangs than the left, `shift` how far right of the middle the sag lies.
struct LightsHang {
    double length = 0;
    double dip = 0;
    double rise = 0;
    double shift = 0;

    bool operator==(const LightsHang&) const = default;
};

// The pictures the card pictures borrow from the rest of the program, each a lookup that gives
// nothing where the picture is missing; a card then leaves that picture out and keeps the rest
// in place. The app layer fills them; a test hands in its own. GUI thread only.
struct NewsArtSources {
    // A decoration by its stored name ("candle"), at its natural size.
    std::function<std::optional<QImage>(const QString& name)> decoration;
    std::function<std::optional<QImage>(const LightsHang&)> lights; // the lights hung so, two pixels a point
    std::function<std::optional<QImage>(ElfPose)> elf; // 44 × 58 points
    std::function<std::optional<QImage>()> yeti; // standing, 64 × 76 points
    std::function<std::optional<QImage>()> itemGiftBox; // 68 × 68 points
    // A tree trim by its stored name ("mittens"): the tree card's own icon, 34 × 34 points.
    std::function<std::optional<QImage>(const QString& name)> trimIcon;
    std::function<std::optional<QImage>()> train; // the whole train still
    std::function<std::optional<QImage>()> plainFolder; // the icon theme's folder
    std::function<std::vector<QImage>()> christmasFolders; // "pb_scarf", "santa", "bunny_ski"; missing left out
    std::function<std::optional<QImage>(const QString& name)> sprite; // a game sprite by its name
    std::function<std::optional<QString>(const QString& id)> paperPicture; // a wallpaper's tile picture
    // Image `index` of a wallpaper's day-long picture, at most 720 pixels, read from the
    // thumbnail the file keeps of it: a large frame is never decoded whole (none without one).
    std::function<std::optional<QImage>(const QString& id, int index)> wallpaperThumbnail;
    // The same, made on the first call for a wallpaper and index and kept, a missing one
    // included: the screens of the wide, resolution and dock-move cards.
    std::function<std::optional<QImage>(const QString& id, int index)> keptWallpaperThumbnail;
    // A wallpaper picture file as a tile, at most 160 pixels.
    std::function<std::optional<QImage>(const QString& file)> paperThumb;
    // The desktop picture of the screen the user is on, at most 480 pixels: the one prepared.
    std::function<std::optional<QImage>()> desktop;
    // The screen saver's forest picture, at most 480 pixels.
    std::function<std::optional<QImage>()> forest;
    // Called as a panel opens: the desktop card's picture is looked for now, long before the
    // card shows it.
    std::function<void()> prepareDesktop;
    // Called as a picture starts: while what it gives is kept, the lookups list the wallpapers at
    // most once, however many of them the picture makes. Empty: each lookup lists them anew.
    std::function<std::shared_ptr<void>()> onePicture;

    // Every lookup gives nothing.
    static NewsArtSources none();

    // What the screen-saver card on the user's desktop shows: the desktop's picture, else the
    // forest, else nothing.
    std::optional<QImage> desktopThumbnail() const;
    std::optional<QImage> forestThumbnail() const;
};

} // namespace nivola::news
