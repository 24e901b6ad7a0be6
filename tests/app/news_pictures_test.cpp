/*
 * Tests where the pictures for the news panel come from and how often each source is asked.
 * NewsPictures takes two callbacks, one listing the wallpapers and one describing the desktop, and
 * sources() hands out the functions that drawing code calls. For the desktop, prepareDesktop()
 * comes first and desktop() then gives the picture. Counters in the callbacks show what is
 * remembered, and flat colours show which image was used.
 */
#include "app/layer.h"
#include "app/news_pictures.h"
#include "news/news_art.h"
#include "news/news_art_kit.h"
#include "news/news_art_sources.h"
#include "news/news_cards.h"
#include "news/news_previews.h"
#include "support/canvas_probe.h"
#include "wallpapers/heif_daylong.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola::app {
namespace {

using namespace Qt::StringLiterals;

// Pixels per point in the drawn pictures, used both for drawing and for reading them back.
constexpr double scale = 2;

// The colour under `point` of a stage (points, y down), unpremultiplied.
QColor at(const QImage& image, QPointF point)
{
    // Scaled first and cut to whole pixels after: the point (10.4, 40) reads pixel (20, 80).
    return image.pixelColor(int(point.x() * scale), int(point.y() * scale));
}

// The desktop card's picture is looked for as a panel opens: the screen's file decoded at most
// 480 pixels wide, else what the screen shows, else the forest.
TEST(NewsPictures, TheDesktopPictureIsTheScreensFileAt480PixelsElseWhatItShows)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(u"desktop.jpg"_s);
    QImage wide(1920, 1080, QImage::Format_RGB32);
    // The two images differ in colour and in shape, so both the size and the colour of a result
    // tell which one it came from.
    wide.fill(Qt::darkBlue);
    ASSERT_TRUE(wide.save(file));
    QImage shown(1600, 1200, QImage::Format_RGB32);
    shown.fill(Qt::darkRed);

    struct Case {
        const char* name;
        std::optional<QString> file;
        QImage shown;
        QSize size; // empty: none
        QColor colour;
    };
    // Both are scaled to 480 wide with their shape kept: 1920 by 1080 becomes 480 by 270, and 1600
    // by 1200 becomes 480 by 360. The unreadable file falls back to the shown image.
    const std::vector<Case> cases{
        {"the file", file, shown, {480, 270}, Qt::darkBlue},
        {"no file", std::nullopt, shown, {480, 360}, Qt::darkRed},
        {"an unreadable file", folder.filePath(u"gone.jpg"_s), shown, {480, 360}, Qt::darkRed},
        {"nothing", std::nullopt, QImage(), {}, {}},
    };
    for (const Case& c : cases) {
        // Declared before the pictures, since the callbacks hold these counters by reference.
        int asked = 0;
        int read = 0;
        NewsPictures pictures({.papers = {}, .desktop = [&] {
                                   ++asked;
                                   return NewsDesktopPicture{.file = c.file, .shown = [&] {
                                                                 ++read;
                                                                 return c.shown;
                                                             }};
                               }});
        const news::NewsArtSources sources = pictures.sources();
        sources.prepareDesktop();
        // A file path is enough to put off reading the screen, even if the file later proves
        // unreadable.
        EXPECT_EQ(read, c.file ? 0 : 1) << c.name << ": without a file the screen is read as the panel opens";
        const std::optional<QImage> picture = sources.desktop();
        const std::optional<QImage> again = sources.desktop();
        // One preparation and two requests still make a single question.
        EXPECT_EQ(asked, 1) << c.name << ": looked for once, as the panel opened";
        ASSERT_EQ(picture.has_value(), !c.size.isEmpty()) << c.name;
        if (!picture)
            continue;
        EXPECT_EQ(picture->size(), c.size) << c.name;
        // The tolerance leaves room for what JPEG does to the colour.
        EXPECT_TRUE(test::near(picture->pixelColor(10, 10), c.colour, 0.05)) << c.name;
        EXPECT_EQ(again, picture) << c.name;
    }
    // With no callbacks at all there is simply no desktop picture.
    NewsPictures nowhere;
    EXPECT_FALSE(nowhere.sources().desktop());
}

TEST(NewsPictures, APaperTileIsMadeOnceAndAnUnreadablePictureIsAskedForAgain)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(u"tile.png"_s);
    NewsPictures pictures;
    // Copies the function out, as the sources it belongs to are gone at the end of this line.
    const auto thumb = pictures.sources().paperThumb;
    // The file does not exist yet. This failure must not be remembered, because the same path has
    // to succeed below.
    EXPECT_FALSE(thumb(file));

    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(file));
    const auto made = thumb(file);
    ASSERT_TRUE(made);
    // 400 by 200 divided by 2.5, so the shape is kept.
    EXPECT_EQ(made->size(), QSize(160, 80));
    // With the file gone, an equal tile can only come from memory.
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(thumb(file), made); // kept, not read again
}

// The day-long strips read each day part from the thumbnail its file keeps, never the frame
// decoded whole, and one picture lists the wallpapers once; a screen kept for the run asks once,
// found or not.
TEST(NewsPictures, DayPartsComeFromTheirThumbnailsAndOnePictureListsTheWallpapersOnce)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(u"wheel-lake-day.heic"_s);
    const auto flat = [](const QColor& colour, QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    };
    // Large grey frames; the thumbnails of the parts the strips show in colours of their own,
    // but for the night's (0), which has none.
    const QSize frame(800, 448);
    // Frames and thumbnails are matched by index, seven of each; an image left null means that
    // part has no thumbnail.
    const std::vector<QImage> frames(7, flat(Qt::gray, frame));
    std::vector<QImage> thumbnails(7);
    thumbnails[1] = flat(QColor(30, 200, 30), {400, 224});
    thumbnails[4] = flat(QColor(30, 30, 200), {400, 224});
    thumbnails[6] = flat(QColor(200, 30, 30), {400, 224});
    ASSERT_TRUE(writeHeif(frames, file, 90, thumbnails));
    int listed = 0;
    NewsPictures pictures({.papers =
                               [&] {
                                   ++listed;
                                   Paper lake;
                                   lake.id = u"lake"_s;
                                   lake.daylong = file;
                                   return std::vector<Paper>{lake};
                               },
        .desktop = {}});
    const news::NewsArtSources sources = pictures.sources();

    const std::optional<NewsArt> art = newsArt(u"lake"_s, Language::en);
    ASSERT_TRUE(art);
    const QImage picture = newsArtPicture(*art, Language::en, scale, sources);
    // Several strips were drawn from the same wallpaper, yet the list was asked for once.
    EXPECT_EQ(listed, 1);
    const std::vector<DaylongStrip> strips = daylongStrips(artkit::stageSize);
    // In the order of the strips: parts 1, 4 and 6. The fourth strip, index 3, is the night's.
    const std::vector<QColor> shown{QColor(30, 200, 30), QColor(30, 30, 200), QColor(200, 30, 30)};
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const QColor colour = at(picture, {strips[i].strip.center().x(), 40});
        // Within 20 of 255 for each channel, to allow for compression and drawing; grey frames
        // would fall outside it.
        EXPECT_NEAR(colour.red(), shown[i].red(), 20) << i;
        EXPECT_NEAR(colour.green(), shown[i].green(), 20) << i;
        EXPECT_NEAR(colour.blue(), shown[i].blue(), 20) << i;
    }
    // Had the grey frame been used, this spot would be close to opaque.
    EXPECT_LT(at(picture, {strips[3].strip.center().x(), 40}).alphaF(), 0.1) << "a large frame is not decoded";
    EXPECT_GT(at(picture, strips[3].badge).alphaF(), 0.2) << "its badge stays";

    const auto& kept = sources.keptWallpaperThumbnail;
    // The first request lists the wallpapers and finds no such id; the second must answer from
    // that, so the count goes from 1 to 2 and not to 3.
    EXPECT_FALSE(kept(u"no-such-wallpaper"_s, 4));
    EXPECT_FALSE(kept(u"no-such-wallpaper"_s, 4));
    EXPECT_EQ(listed, 2) << "kept empty, not asked for again";
}

TEST(NewsPictures, ThumbnailsAreNeverLargerThanAsked)
{
    // Left unfilled, as only sizes are compared.
    QImage wide(1000, 400, QImage::Format_RGB32);
    // 480 is 0.48 of 1000, and 0.48 of 400 is 192.
    EXPECT_EQ(thumbnailOf(wide, 480).size(), QSize(480, 192));
    QImage small(100, 50, QImage::Format_RGB32);
    // A picture already narrower than the limit keeps its size and is not enlarged.
    EXPECT_EQ(thumbnailOf(small, 480).size(), QSize(100, 50));
    EXPECT_TRUE(thumbnailOf(QImage(), 480).isNull());
}

} // namespace
} // namespace nivola::app
