#include "wallpapers/heif_daylong.h"

#include "support/qt_printers.h"
#include "wallpapers/layer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nivola::wallpapers {
namespace {

using namespace Qt::StringLiterals;

QImage flat(const QColor& color)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(color);
    return image;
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
    file.write(whole.read(whole.size() / 2));
    file.close();
    EXPECT_TRUE(daylong.image(broken, 2).isNull()) << "a file cut short";
}

} // namespace
} // namespace nivola::wallpapers
