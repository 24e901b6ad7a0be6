/*
 * Gives the lookup table its two ready-made behaviours: a complete set of lookups that find
 * nothing, and the fallback from the desktop picture to the forest.
 */
#include "news/news_art_sources.h"

#include "news/layer.h"

namespace nivola::news {

// Fills in every lookup, so each can be called without a test. One left unset would throw when
// called, which is why a lookup added to the struct needs a line here too.
NewsArtSources NewsArtSources::none()
{
    NewsArtSources s;
    s.decoration = [](const QString&) { return std::optional<QImage>(); };
    s.lights = [](const LightsHang&) { return std::optional<QImage>(); };
    s.elf = [](ElfPose) { return std::optional<QImage>(); };
    s.yeti = [] { return std::optional<QImage>(); };
    s.itemGiftBox = [] { return std::optional<QImage>(); };
    s.trimIcon = [](const QString&) { return std::optional<QImage>(); };
    s.train = [] { return std::optional<QImage>(); };
    s.plainFolder = [] { return std::optional<QImage>(); };
    s.christmasFolders = [] { return std::vector<QImage>(); };
    s.sprite = [](const QString&) { return std::optional<QImage>(); };
    s.paperPicture = [](const QString&) { return std::optional<QString>(); };
    s.wallpaperThumbnail = [](const QString&, int) { return std::optional<QImage>(); };
    s.keptWallpaperThumbnail = [](const QString&, int) { return std::optional<QImage>(); };
    s.paperThumb = [](const QString&) { return std::optional<QImage>(); };
    s.desktop = [] { return std::optional<QImage>(); };
    s.forest = [] { return std::optional<QImage>(); };
    s.prepareDesktop = [] {};
    s.onePicture = [] { return std::shared_ptr<void>(); };
    return s;
}

std::optional<QImage> NewsArtSources::forestThumbnail() const
{
    // An unset lookup counts the same as one that finds nothing.
    return forest ? forest() : std::nullopt;
}

std::optional<QImage> NewsArtSources::desktopThumbnail() const
{
    // Two things can fail here, an unset lookup or one that gives no picture, and both go on to
    // the forest. A picture that is found ends the search, so the forest is then not asked for.
    if (desktop) {
        if (auto picture = desktop())
            return picture;
    }
    return forestThumbnail();
}

} // namespace nivola::news
