#include "core/click_label.h"
#include "kit/layer.h"
#include "kit/picture_tile.h"
#include "kit/thumbnail_source.h"
#include "support/manual_clock.h"
#include "support/qt_printers.h"
#include "support/wait.h"

#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QThreadPool>
#include <atomic>
#include <gtest/gtest.h>

namespace nivola::kit {
namespace {

using namespace Qt::StringLiterals;

// Pictures that are plain colours named by their files; "missing" cannot be read. The key
// carries a version the test bumps when a file "lands".
class ColourPictures final : public ThumbnailSource {
public:
    QString thumbnailKey(const std::optional<QString>& picture) const override
    {
        return picture ? *picture + u'|' + QString::number(version) : QString();
    }

    std::optional<QImage> thumbnail(const QString& picture, int, int side) const override
    {
        ++reads;
        if (picture == u"missing"_s)
            return std::nullopt;
        if (picture == u"banded"_s) {
            // Four times as wide as high: red quarters at both ends, green between.
            QImage image(side, side / 4, QImage::Format_ARGB32);
            image.fill(Qt::red);
            QPainter(&image).fillRect(side / 4, 0, side / 2, side / 4, Qt::green);
            return image;
        }
        QImage image(side, side / 2, QImage::Format_ARGB32);
        image.fill(QColor(picture));
        return image;
    }

    void land()
    {
        ++version;
        Q_EMIT changed();
    }

    int version = 0;
    mutable std::atomic<int> reads = 0;
};

class PictureTileTest : public ::testing::Test {
protected:
    PictureTileTest() { tile.resize(220, 130); }
    // Thumbnails are made on the pool; the test's pictures must outlive them.
    ~PictureTileTest() override { QThreadPool::globalInstance()->waitForDone(); }

    // Every load started has run and handed its picture over.
    static void loadsDone()
    {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    QColor middle() { return tile.grab().toImage().pixelColor(tile.pictureArea().center().toPoint()); }

    ColourPictures pictures;
    test::ManualClock clock;
    PictureTile tile{pictures, clock};
};

TEST_F(PictureTileTest, WithoutAPictureItShowsTheFaintPlaceholderAndLoadsNothing)
{
    tile.setPicture({std::nullopt, u"Lake"_s, 0, 16.0 / 9.0, 256});
    tile.show();
    loadsDone();
    EXPECT_EQ(pictures.reads, 0);
    EXPECT_FALSE(tile.image());
    const QColor placeholder = middle();
    const QColor background = tile.palette().color(QPalette::Window);
    EXPECT_LT(placeholder.lightness(), background.lightness());
    EXPECT_GT(placeholder.lightness(), background.lightness() - 25);
}

TEST_F(PictureTileTest, LoadsItsThumbnailOnceForEachChangeOfItsFiles)
{
    tile.show();
    tile.setPicture({u"red"_s, u"Red"_s, 0, 2.0, 128});
    ASSERT_TRUE(test::waitUntil([&] { return tile.image().has_value(); }));
    EXPECT_EQ(tile.image()->width(), 128);
    EXPECT_EQ(middle(), QColor(Qt::red));
    EXPECT_EQ(pictures.reads, 1);

    Q_EMIT pictures.changed(); // something else landed: same key, no new load
    loadsDone();
    EXPECT_EQ(pictures.reads, 1);

    pictures.land();
    ASSERT_TRUE(test::waitUntil([&] { return pictures.reads == 2; }));

    // A picture that cannot be read leaves the placeholder.
    tile.setPicture({u"missing"_s, u"Gone"_s, 0, 2.0, 128});
    ASSERT_TRUE(test::waitUntil([&] { return !tile.image(); }));
}

TEST_F(PictureTileTest, AClickNamesThePictureThenRunsTheAction)
{
    int runs = 0;
    tile.setPicture({u"blue"_s, u"Blue hour"_s, 0, 2.0, 64});
    tile.setAction([&] { ++runs; });
    tile.show();
    lastClickLabel().reset();
    QTest::mouseClick(&tile, Qt::LeftButton, {}, tile.rect().center());
    EXPECT_EQ(lastClickLabel(), u"Blue hour"_s);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(tile.accessibleName(), u"Blue hour"_s);
}

TEST_F(PictureTileTest, ThePickedTileWearsABlueRingOutsideThePicture)
{
    tile.setPicture({std::nullopt, u"Snow"_s, 0, 2.0, 64});
    tile.show();
    const auto ringPixel = [&] {
        const QRectF area = tile.pictureArea();
        // On the ring: 4 outside the picture's left edge, plus half the ring's width.
        return tile.grab().toImage().pixelColor(
            int(area.left() - PictureTile::ringOutset + PictureTile::ringWidth / 2), int(area.center().y()));
    };
    EXPECT_LT(ringPixel().blue() - ringPixel().red(), 30);
    tile.setPicked(true);
    clock.advance(1.0);
    EXPECT_GT(ringPixel().blue() - ringPixel().red(), 100);
}

TEST_F(PictureTileTest, APictureOfAnotherShapeFillsTheAreaAndIsCutAtItsEnds)
{
    tile.setPicture({u"banded"_s, u"Wide"_s, 0, 2.0, 256});
    tile.show();
    ASSERT_TRUE(test::waitUntil([&] { return tile.image().has_value(); }));
    const QImage shown = tile.grab().toImage();
    const QRect area = tile.pictureArea().toAlignedRect();
    // Only the green middle half shows, at its own proportions.
    for (const QPoint& point :
        {QPoint(area.left() + 3, area.center().y()), QPoint(area.right() - 3, area.center().y())})
        EXPECT_EQ(shown.pixelColor(point), QColor(Qt::green)) << point.x();
}

TEST_F(PictureTileTest, KeepsTheAspectOfItsPictureArea)
{
    tile.setPicture({std::nullopt, u"Wide"_s, 0, 2.0, 64});
    const QRectF area = tile.pictureArea();
    EXPECT_NEAR(area.width() / area.height(), 2.0, 1e-9);
    EXPECT_EQ(tile.heightForWidth(220), tile.heightForWidth(220)); // stable
    auto* caption = new QLabel(u"Wide"_s);
    tile.setCaption(caption);
    tile.show();
    EXPECT_NEAR(caption->geometry().center().x(), area.center().x(), 1);
}

} // namespace
} // namespace nivola::kit
