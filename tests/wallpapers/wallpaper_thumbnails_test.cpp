#include "wallpapers/wallpaper_thumbnails.h"

#include "support/qt_printers.h"
#include "wallpapers/heif_daylong.h"
#include "wallpapers/layer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola::wallpapers {
namespace {

using namespace Qt::StringLiterals;

QImage flat(QSize size, const QColor& color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Which of the flat colours a thumbnail was read from.
QString colourOf(const std::optional<QImage>& image)
{
    if (!image || image->isNull())
        return u"none"_s;
    const QColor read = image->pixelColor(image->width() / 2, image->height() / 2);
    if (read.red() > 150 && read.green() < 100)
        return u"red"_s;
    if (read.blue() > 150 && read.red() < 100)
        return u"blue"_s;
    if (read.green() > 150 && read.red() < 100)
        return u"green"_s;
    return u"other"_s;
}

class WallpaperThumbnailsTest : public ::testing::Test {
protected:
    WallpaperThumbnailsTest()
    {
        QDir().mkpath(folder());
        QDir().mkpath(shipped());
    }
    QString folder() const { return m_root.filePath(u"Wallpapers"_s); }
    QString shipped() const { return m_root.filePath(u"share"_s); }
    QString inFolder(const QString& name) const { return QDir(folder()).filePath(name); }

    QTemporaryDir m_root;
    WallpaperThumbnails m_thumbnails{folder(), shipped()};
};

TEST_F(WallpaperThumbnailsTest, APreviewServesWhileThePictureIsMissingOrWhenLargeEnough)
{
    const QString picture = inFolder(u"wheel-snow.jpg"_s);
    ASSERT_TRUE(flat({300, 188}, Qt::blue).save(inFolder(u"preview-wheel-snow.jpg"_s)));

    // Not downloaded yet: the small preview serves whatever the size asked.
    EXPECT_EQ(colourOf(m_thumbnails.thumbnail(picture, 0, 480)), u"blue"_s);
    ASSERT_TRUE(flat({1600, 1000}, Qt::red).save(picture));
    // A preview of 300 pixels is too small for 480: the picture is read, scaled down on reading.
    const std::optional<QImage> large = m_thumbnails.thumbnail(picture, 0, 480);
    EXPECT_EQ(colourOf(large), u"red"_s);
    ASSERT_TRUE(large);
    EXPECT_EQ(large->size(), QSize(480, 300));
    // ... and large enough for 240.
    EXPECT_EQ(colourOf(m_thumbnails.thumbnail(picture, 0, 240)), u"blue"_s);
    EXPECT_EQ(m_thumbnails.thumbnail(picture, 0, 240)->size(), QSize(240, 150));

    // Without a preview the picture itself serves; with neither there is nothing.
    const QString lake = inFolder(u"wheel-lake.jpg"_s);
    EXPECT_EQ(colourOf(m_thumbnails.thumbnail(lake, 0, 480)), u"none"_s);
    ASSERT_TRUE(flat({800, 500}, Qt::green).save(lake));
    EXPECT_EQ(colourOf(m_thumbnails.thumbnail(lake, 0, 480)), u"green"_s);
}

TEST_F(WallpaperThumbnailsTest, InstalledHeicPreviewsAreReadAtTheirImageIndex)
{
    // A day-long picture's installed preview holds one image a day part.
    const QString installed = QDir(shipped()).filePath(u"preview-wheel-snow-day.heic"_s);
    ASSERT_TRUE(writeHeif({flat({96, 60}, Qt::red), flat({96, 60}, Qt::blue)}, installed, 90));
    const QString daylong = inFolder(u"wheel-snow-day.heic"_s);

    EXPECT_EQ(m_thumbnails.previewFile(daylong), installed);
    EXPECT_EQ(colourOf(m_thumbnails.thumbnail(daylong, 0, 520)), u"red"_s);
    EXPECT_EQ(colourOf(m_thumbnails.thumbnail(daylong, 1, 520)), u"blue"_s);
    EXPECT_EQ(pictureSize(installed, 1), QSize(96, 60));

    // A downloaded preview comes before the installed one.
    const QString downloaded = inFolder(u"preview-wheel-snow-day.heic"_s);
    ASSERT_TRUE(writeHeif({flat({96, 60}, Qt::green)}, downloaded, 90));
    EXPECT_EQ(m_thumbnails.previewFile(daylong), downloaded);
}

TEST_F(WallpaperThumbnailsTest, ADayLongPictureShowsEachPartFromItsOwnThumbnailsNeverFromAOneImagePreview)
{
    // As the build ships it: one image a part, each with a thumbnail, and a JPEG preview of one
    // part alone.
    const QString daylong = inFolder(u"wheel-snow-day.heic"_s);
    const std::vector<QImage> parts{flat({960, 600}, Qt::red), flat({960, 600}, Qt::green), flat({960, 600}, Qt::blue)};
    const std::vector<QImage> small{flat({720, 450}, Qt::red), flat({720, 450}, Qt::green), flat({720, 450}, Qt::blue)};
    const QString preview = QDir(shipped()).filePath(u"preview-wheel-snow-day.heic"_s);
    ASSERT_TRUE(flat({640, 400}, Qt::white).save(preview, "JPEG"));
    EXPECT_EQ(pictureCount(preview), 1);

    // Not there yet: no part is shown at all rather than the one part the preview holds.
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(colourOf(m_thumbnails.thumbnail(daylong, index, 520)), u"none"_s) << index;

    ASSERT_TRUE(writeHeif(parts, daylong, 90, small));
    EXPECT_EQ(pictureCount(daylong), 3);
    const std::vector<QString> expected{u"red"_s, u"green"_s, u"blue"_s};
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        const std::optional<QImage> tile = m_thumbnails.thumbnail(daylong, index, 520);
        EXPECT_EQ(colourOf(tile), expected.at(std::size_t(index)));
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->width(), 520);
    }
    // A plain picture still takes its one-image preview.
    const QString plain = inFolder(u"wheel-snow.jpg"_s);
    ASSERT_TRUE(flat({300, 188}, Qt::blue).save(inFolder(u"preview-wheel-snow.jpg"_s)));
    EXPECT_EQ(colourOf(m_thumbnails.thumbnail(plain, 0, 240)), u"blue"_s);
}

TEST_F(WallpaperThumbnailsTest, TheKeyChangesWhenThePictureOrItsPreviewLands)
{
    const QString picture = inFolder(u"wheel-rain.jpg"_s);
    EXPECT_EQ(m_thumbnails.thumbnailKey(std::nullopt), QString());
    EXPECT_EQ(m_thumbnails.thumbnailKey(picture), picture + u"|false|false"_s);
    ASSERT_TRUE(flat({64, 40}, Qt::red).save(picture));
    EXPECT_EQ(m_thumbnails.thumbnailKey(picture), picture + u"|true|false"_s);
    ASSERT_TRUE(flat({64, 40}, Qt::red).save(inFolder(u"preview-wheel-rain.jpg"_s)));
    EXPECT_EQ(m_thumbnails.thumbnailKey(picture), picture + u"|true|true"_s);
}

} // namespace
} // namespace nivola::wallpapers
