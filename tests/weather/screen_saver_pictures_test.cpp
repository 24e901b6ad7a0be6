#include "weather/layer.h"
#include "weather/screen_saver.h"

#include <QImageReader>
#include <gtest/gtest.h>

namespace nivola::weather {
namespace {

using namespace Qt::StringLiterals;

// The four built-in pictures are compiled into the weather library, in the saver's order, and
// each decodes at the full size it is painted at.
TEST(ScreenSaverPictures, listsAllFourInOrderAndEachDecodes)
{
    const auto& pictures = ScreenSaver::pictures();
    std::vector<QString> ids;
    ids.reserve(pictures.size());
    for (const auto& picture : pictures)
        ids.push_back(picture.id);
    EXPECT_EQ(ids, (std::vector<QString>{u"snowman"_s, u"sparkler"_s, u"cottage"_s, u"forest"_s}));
    for (const auto& picture : pictures) {
        QImageReader reader(picture.file);
        const QImage image = reader.read();
        EXPECT_FALSE(image.isNull()) << picture.id.toStdString() << ": " << reader.errorString().toStdString();
        EXPECT_EQ(image.size(), QSize(2560, 1440)) << picture.id.toStdString();
    }
}

} // namespace
} // namespace nivola::weather
