/*
 * Writes a small picture to a temporary folder and checks the size and colour of the thumbnails
 * made from it, then the requests that must give none.
 */
#include "kit/file_thumbnails.h"
#include "kit/layer.h"
#include "support/qt_printers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola::kit {
namespace {

using namespace Qt::StringLiterals;

TEST(FileThumbnails, DecodesAFileNoLargerThanAskedAndNeverLarger)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(u"wide.png"_s);
    QImage picture(400, 100, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(file));
    FileThumbnails thumbnails;

    EXPECT_EQ(thumbnails.thumbnailKey(file), file);
    EXPECT_EQ(thumbnails.thumbnailKey(std::nullopt), QString());

    struct Case {
        int side = 0;
        QSize size;
    };
    // The side bounds the longer edge and the shape is kept: 400 x 100 asked at 200 is halved to
    // 200 x 50, while at 800 it stays as it is.
    for (const Case& asked : {Case{200, {200, 50}}, Case{800, {400, 100}}, Case{400, {400, 100}}}) {
        const std::optional<QImage> thumbnail = thumbnails.thumbnail(file, 0, asked.side);
        ASSERT_TRUE(thumbnail) << asked.side;
        EXPECT_EQ(thumbnail->size(), asked.size) << asked.side;
        EXPECT_EQ(thumbnail->pixelColor(thumbnail->rect().center()), QColor(Qt::blue));
    }
    // An image the file does not have, a file that is not there, one that is no picture.
    EXPECT_FALSE(thumbnails.thumbnail(file, 3, 200));
    EXPECT_FALSE(thumbnails.thumbnail(folder.filePath(u"gone.png"_s), 0, 200));
    QFile text(folder.filePath(u"notes.jpg"_s));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    // Closing writes out the buffered text, so the thumbnail is asked of a file with content that
    // only its name calls a picture.
    text.close();
    EXPECT_FALSE(thumbnails.thumbnail(text.fileName(), 0, 200));
}

} // namespace
} // namespace nivola::kit
