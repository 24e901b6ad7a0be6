/*
 * Writes small HEIF files of flat colours and reads them back, so the colour of a result tells
 * which image or thumbnail it came from. The first test covers reading by index, with indexes out
 * of range and damaged files giving a null image. The second follows a request for a small picture
 * through heifThumbnail and then readScaled, which part ways when a large image has no thumbnail.
 */
#include "wallpapers/heif_daylong.h"

#include "support/qt_printers.h"
#include "wallpapers/layer.h"
#include "wallpapers/wallpaper_thumbnails.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola::wallpapers {
namespace {

using namespace Qt::StringLiterals;

QImage flat(const QColor& color, QSize size = {64, 48})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Reads the centre pixel and allows 16 steps a channel, because lossy coding shifts colours
// slightly. A null image ends only this helper, not the test that called it.
void expectColour(const QImage& image, const QColor& wanted, const char* what)
{
    ASSERT_FALSE(image.isNull()) << what;
    const QColor read = image.pixelColor(image.width() / 2, image.height() / 2);
    EXPECT_NEAR(read.red(), wanted.red(), 16) << what;
    EXPECT_NEAR(read.green(), wanted.green(), 16) << what;
    EXPECT_NEAR(read.blue(), wanted.blue(), 16) << what;
}

TEST(HeifDaylongTest, ReadsTheTopLevelImagesInTheirOrder)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"wheel-snow-day.heic"_s);
    const std::vector<QColor> colors{QColor(200, 30, 30), QColor(30, 200, 30), QColor(30, 30, 200)};
    ASSERT_TRUE(writeHeif({flat(colors[0]), flat(colors[1]), flat(colors[2])}, path, 90));

    const HeifDaylong daylong;
    for (int index = 0; index < 3; ++index) {
        const QImage image = daylong.image(path, index);
        // A null image has the size 0 by 0, so this also stops the test before a pixel is read
        // from nothing.
        ASSERT_EQ(image.size(), QSize(64, 48)) << index;
        const QColor read = image.pixelColor(32, 24);
        const QColor wanted = colors[std::size_t(index)];
        EXPECT_NEAR(read.red(), wanted.red(), 12) << index;
        EXPECT_NEAR(read.green(), wanted.green(), 12) << index;
        EXPECT_NEAR(read.blue(), wanted.blue(), 12) << index;
    }
    EXPECT_TRUE(daylong.image(path, 3).isNull()) << "no image there";
    EXPECT_TRUE(daylong.image(path, -1).isNull());
    EXPECT_TRUE(daylong.image(folder.filePath(u"missing.heic"_s), 0).isNull());

    const QString broken = folder.filePath(u"broken.heic"_s);
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QFile whole(path);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // Only the first half of a good file is written, and the last of its three images is then
    // asked for.
    file.write(whole.read(whole.size() / 2));
    // Closing writes out what is still buffered, so the reader sees the whole half.
    file.close();
    EXPECT_TRUE(daylong.image(broken, 2).isNull()) << "a file cut short";
}

// A small picture of a large image comes from a thumbnail the file keeps, never from the image
// decoded whole; each thumbnail is drawn in a colour of its own here to tell where it came from.
TEST(HeifDaylongTest, ASmallPictureComesFromAThumbnailAndNeverFromALargeImageDecodedWhole)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"wheel-lake-day.heic"_s);
    const QSize large(960, 540);
    const QColor red(200, 30, 30);
    const QColor green(30, 200, 30);
    const QColor blue(30, 30, 200);
    const QColor cyan(30, 200, 200);
    const QColor grey(128, 128, 128);
    // The second list matches the images by position: a null QImage means no thumbnail for image
    // 1, and image 3 is past the end of the list and has none either. At 960 by 540 the first
    // three are larger than the 720 asked for below, while the fourth is not.
    ASSERT_TRUE(writeHeif({flat(red, large), flat(blue, large), flat(grey, large), flat(grey, {640, 360})}, path, 90,
        {flat(green, {800, 450}), QImage(), flat(cyan, {320, 180})}));
    ASSERT_EQ(heifImageSize(path, 3), QSize(640, 360)) << "thumbnails are no images of their own";

    const QImage fromThumbnail = heifThumbnail(path, 0, 720);
    expectColour(fromThumbnail, green, "a thumbnail large enough");
    // The 800 by 450 thumbnail is scaled by 720 / 800 = 0.9, which gives 720 by 405.
    EXPECT_EQ(fromThumbnail.size(), QSize(720, 405));
    EXPECT_TRUE(heifThumbnail(path, 1, 720).isNull()) << "a large image without a thumbnail";
    const QImage small = heifThumbnail(path, 2, 720);
    expectColour(small, cyan, "only a smaller thumbnail");
    // A thumbnail smaller than asked comes back at its own size and is not enlarged.
    EXPECT_EQ(small.size(), QSize(320, 180));
    EXPECT_EQ(heifThumbnail(path, 3, 720).size(), QSize(640, 360)) << "an image no larger than asked";
    EXPECT_TRUE(heifThumbnail(path, 4, 720).isNull());

    // The wallpaper tiles take the thumbnail too, and decode an image without one as before.
    expectColour(readScaled(path, 0, 720), green, "a tile from the thumbnail");
    // Here the two functions differ: heifThumbnail gave nothing for image 1, but readScaled falls
    // back to the image itself and scales 960 by 540 by 0.75.
    const QImage whole = readScaled(path, 1, 720);
    expectColour(whole, blue, "a tile without a thumbnail");
    EXPECT_EQ(whole.size(), QSize(720, 405));
}

} // namespace
} // namespace nivola::wallpapers
