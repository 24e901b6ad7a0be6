/*
 * Draws the winter scenery into images and samples single pixels, and checks the geometry of paths
 * and frames beside them. The falling snow is tested twice over: as a picture worked out from a
 * size and a time, and as a live widget whose paint events are recorded while a manual clock is
 * advanced. Clock steps and event processing alternate, because a frame counts here once its paint
 * event has been delivered.
 */
#include "kit/falling_snow.h"
#include "kit/figure/rgb.h"
#include "kit/frosted_sky.h"
#include "kit/layer.h"
#include "kit/snow_bank.h"
#include "kit/snow_day_page.h"
#include "kit/snowman_figure.h"
#include "platform/null_desktop.h"
#include "support/canvas_probe.h"
#include "support/manual_clock.h"
#include "support/manual_compositor.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPaintEvent>
#include <cmath>
#include <gtest/gtest.h>

namespace nivola::kit {
namespace {

using test::near;

// The colour at (x, y) of a picture in Qt's y-down points.
QColor at(const QImage& image, double x, double y)
{
    // Pixels are addressed in device pixels, so points are multiplied by the ratio: at ratio 2,
    // the point (40, 20) reads pixel (80, 40). The point must lie inside the picture.
    const double scale = image.devicePixelRatio();
    return image.pixelColor(int(x * scale), int(y * scale));
}

const QColor woolRed = rgb(0.85, 0.1, 0.15);
const QColor brown = rgb(0.45, 0.3, 0.2);

TEST(SnowmanFigureTest, IsEightyByAHundredWithItsRightArmHigherWhileWaving)
{
    const SnowmanFigure still(100, false, woolRed, brown);
    const SnowmanFigure waving(100, true, woolRed, brown);
    EXPECT_EQ(still.sizeHint(), QSize(80, 100));

    // The picture starts 10 pt above the figure's top, where the cap reaches.
    const QImage figure = still.picture(2);
    // At ratio 2 the 80 points of width make 160 pixels, and 100 points of figure plus the 10
    // above it make 220. The samples below rely on this size, so a mismatch ends the test.
    ASSERT_EQ(figure.size(), QSize(160, 220));
    const double top = 10;
    EXPECT_TRUE(near(at(figure, 40, top + 10), rgb(1, 1, 1), 0.06)) << "the head";
    EXPECT_TRUE(near(at(figure, 40, top + 1), woolRed, 0.06)) << "the cap";
    EXPECT_TRUE(near(at(figure, 40, top - 4), rgb(1, 1, 1), 0.06)) << "the pompom";
    EXPECT_TRUE(near(at(figure, 30, top + 25.5), woolRed, 0.06)) << "the scarf's band";
    EXPECT_TRUE(near(at(figure, 40, top + 37.25), rgb(0, 0, 0, 0.75).toRgb(), 0.3)) << "a button";
    EXPECT_GT(at(figure, 40, top + 74).alphaF(), 0.99) << "the bottom ball";
    EXPECT_TRUE(near(at(figure, 15, top + 37), brown, 0.06)) << "the left arm";
    EXPECT_TRUE(near(at(figure, 65, top + 37), brown, 0.06)) << "the right arm, resting";
    EXPECT_EQ(at(figure, 2, top + 5).alpha(), 0);

    const QImage wave = waving.picture(2);
    EXPECT_TRUE(near(at(wave, 65, top + 30), brown, 0.06)) << "the right arm, raised";
    // The place of the resting arm must be free now, which shows that the arm moved and was not
    // drawn a second time.
    EXPECT_FALSE(near(at(wave, 65, top + 37), brown, 0.2));
    // The shadow falls below the bottom ball, faint and blue.
    const QColor shadow = at(figure, 40, top + 98.5);
    EXPECT_GT(shadow.alphaF(), 0.02);
    EXPECT_LT(shadow.alphaF(), 0.2);
    EXPECT_GT(shadow.blueF(), shadow.redF());
}

TEST(SnowBankTest, TopEdgeRunsFromTwentyOneDownOnTheLeftToElevenOnTheRight)
{
    const QPainterPath bank = SnowBank::path(QRectF(0, 0, 200, 50));
    // Half a point in from each end, two points bracket the edge: on the left 21.5 is inside the
    // bank and 20 is above it, on the right 11.5 and 10.
    EXPECT_TRUE(bank.contains(QPointF(0.5, 21.5)));
    EXPECT_FALSE(bank.contains(QPointF(0.5, 20)));
    EXPECT_TRUE(bank.contains(QPointF(199.5, 11.5)));
    EXPECT_FALSE(bank.contains(QPointF(199.5, 10)));
    EXPECT_TRUE(bank.contains(QPointF(100, 49.5)));
    EXPECT_EQ(bank.boundingRect().bottom(), 50);
    // A rectangle away from the origin shows that the path follows its offset: (110, 149) is (100,
    // 49) within that rectangle.
    EXPECT_TRUE(SnowBank::path(QRectF(10, 100, 200, 50)).contains(QPointF(110, 149)));
}

class FallingSnowTest : public ::testing::Test {
protected:
    // As a member of the fixture, the clock outlives the snow and windows that the test bodies
    // build on it.
    test::ManualClock clock;
};

TEST_F(FallingSnowTest, FlakesFallFromTheirIndexAndTheTimeAlone)
{
    FallingSnow none(0, clock);
    const QImage empty = none.picture({200, 100}, 2, 1000);
    // Reads the pixels as one run of width * height values. This takes 32 bits a pixel, where Qt's
    // lines have no padding between them.
    EXPECT_TRUE(std::all_of(reinterpret_cast<const QRgb*>(empty.constBits()),
        reinterpret_cast<const QRgb*>(empty.constBits()) + std::ptrdiff_t(empty.width()) * empty.height(),
        [](QRgb pixel) { return qAlpha(pixel) == 0; }));

    FallingSnow snow(40, clock);
    const double t = 800'000'000.25;
    // The copy has its own pixels, so later calls of picture() cannot touch what they are compared
    // with.
    const QImage first = snow.picture({200, 100}, 2, t).copy();
    EXPECT_EQ(snow.picture({200, 100}, 2, t), first) << "the same every time";
    EXPECT_NE(snow.picture({200, 100}, 2, t + 0.5), first) << "it moves";

    // Flake 0, as its hashes place it.
    const auto hashed = [](int k) {
        // Keeps the fraction of a scaled sine, a value from 0 up to 1. Subtracting the floor also
        // lifts negative values into that range: -0.3 gives 0.7.
        const double v = 43758.5453 * std::sin(12.9898 * k);
        return v - std::floor(v);
    };
    // One hash spreads the flake over the width of 200, and the sine sways it by up to 10 points
    // to either side.
    const double x = hashed(4) * 200 + 10 * std::sin(6.3 * hashed(5) + 0.5 * t);
    // The flake falls at 12 to 34 points a second. Wrapping at 110 and taking off 5 makes y run
    // from -5 to 105, so it leaves and comes back outside the picture's height of 100.
    const double y = std::fmod(hashed(3) * 100 + (12 + 22 * hashed(1)) * t, 110) - 5;
    // At this time the flake may stand outside the picture, where there is no pixel to read.
    if (x >= 0 && x < 200 && y >= 0 && y < 100) {
        const QColor flake = at(first, x, y);
        EXPECT_GT(flake.alphaF(), 0.5);
        EXPECT_GT(flake.redF(), 0.8);
    }
    // The glow lies faint and blue around the flakes.
    int glow = 0;
    for (int py = 0; py < first.height(); ++py) {
        for (int px = 0; px < first.width(); ++px) {
            const QColor colour = first.pixelColor(px, py);
            // A glow pixel is faint, with an alpha of 1 to 59, and has over 40 more blue than red,
            // which keeps the pale flakes themselves out of the count.
            glow += colour.alpha() > 0 && colour.alpha() < 60 && colour.blue() > colour.red() + 40 ? 1 : 0;
        }
    }
    EXPECT_GT(glow, 40);
}

TEST_F(FallingSnowTest, AFrameRepaintsOnlyAroundTheFlakes)
{
    // What lies over the snow is drawn again only where flakes were or are: a whole window
    // repainted thirty times a second would cost a good part of a core.
    QWidget window;
    window.resize(1000, 700);
    auto* snow = new FallingSnow(40, clock, &window);
    snow->resize(1000, 700);
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return snow->running(); }));
    // Lets paints still waiting from the showing of the window go by before the recorder is
    // installed: a full one covers 700,000 square points and would break the limit below.
    QCoreApplication::processEvents();
    std::vector<QRegion> repainted;
    struct PaintRegions : QObject {
        std::vector<QRegion>& regions;
        explicit PaintRegions(std::vector<QRegion>& r)
            : regions(r)
        {
        }
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                regions.push_back(static_cast<QPaintEvent*>(event)->region());
            // The event is passed on, so the snow still paints as it would without the recorder.
            return false;
        }
    } recorder(repainted);
    snow->installEventFilter(&recorder);
    for (int i = 0; i < 10; ++i) {
        clock.advance(1.0 / 30);
        // Each step's paint has to be delivered before the next step, since Qt merges waiting
        // paint events of a widget into one region.
        QCoreApplication::processEvents();
    }
    snow->removeEventFilter(&recorder);
    ASSERT_FALSE(repainted.empty());
    for (const QRegion& region : repainted) {
        // The rectangles of a QRegion do not overlap, so their areas add up to the true area. The
        // limit is 70,000 of the window's 700,000 square points.
        qint64 area = 0;
        for (const QRect& rect : region)
            area += qint64(rect.width()) * rect.height();
        EXPECT_GT(area, 0);
        EXPECT_LT(area, 1000 * 700 / 10) << "a tenth of the window at most";
    }
}

TEST_F(FallingSnowTest, RunsAtMostThirtyFramesASecondAndOnlyWhileItsWindowIsSeen)
{
    QWidget window;
    window.resize(200, 100);
    auto* snow = new FallingSnow(20, clock, &window);
    snow->resize(200, 100);
    QCoreApplication::processEvents();
    // The snow is a child of a window not yet shown, so it must be idle even after events were
    // processed.
    EXPECT_FALSE(snow->running());

    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return snow->running(); }));
    int paints = 0;
    struct PaintCounter : QObject {
        int& count;
        explicit PaintCounter(int& c)
            : count(c)
        {
        }
        bool eventFilter(QObject*, QEvent* event) override
        {
            count += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } counter(paints);
    snow->installEventFilter(&counter);
    // One second in 60 steps, twice the allowed frame rate: snow that painted at each step would
    // count 60. The upper bound of 31 leaves room for one frame at the boundary.
    for (int i = 0; i < 60; ++i) {
        clock.advance(1.0 / 60);
        QCoreApplication::processEvents();
    }
    EXPECT_GE(paints, 20);
    EXPECT_LE(paints, 31);

    window.hide();
    ASSERT_TRUE(test::waitUntil([&] { return !snow->running(); }));
    // Counts afresh once the snow has stopped: another second on the clock must bring no paint at
    // all.
    paints = 0;
    for (int i = 0; i < 30; ++i) {
        clock.advance(1.0 / 30);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(paints, 0);
    snow->removeEventFilter(&counter);
}

TEST(SnowDayPageTest, StandsItsSnowmanAtTheBottomLeftBehindTheContent)
{
    test::ManualCompositor compositor;
    test::ManualClock clock;
    // At ratio 2 these pixels are 56 by 127.5 points. Scaled to the frame's height of 150, the
    // width becomes 56 * 150 / 127.5, about 65.9.
    QImage snowman(QSize(112, 255), QImage::Format_ARGB32_Premultiplied);
    snowman.setDevicePixelRatio(2);
    snowman.fill(Qt::red);
    auto* content = new QLabel(QStringLiteral("content"));
    SnowDayPage page(compositor, clock, content, snowman, 40);
    page.resize(400, 300);
    const QRectF frame = page.snowmanFrame();
    EXPECT_NEAR(frame.left(), 40, 1e-9);
    EXPECT_NEAR(frame.bottom(), 300 - 6, 1e-9);
    EXPECT_NEAR(frame.height(), 150, 1e-9);
    EXPECT_NEAR(frame.width(), 56.0 * 150 / 127.5, 1e-9);
    // The label covers the whole page, so it must be see-through for the snowman behind it to
    // reach the grabbed picture.
    content->setStyleSheet(QStringLiteral("background: transparent"));
    const QImage shown = page.grab().toImage();
    EXPECT_EQ(content->parentWidget(), &page);
    EXPECT_EQ(content->geometry(), QRect(0, 0, 400, 300));
    // The frame spans about 40 to 105.9 across and 144 to 294 down, so this point lies well inside
    // the red picture.
    EXPECT_TRUE(near(shown.pixelColor(60, 200), QColor(Qt::red), 0.05));

    SnowDayPage plain(compositor, clock, new QLabel, std::nullopt, 40);
    EXPECT_TRUE(plain.snowmanFrame().isEmpty());
}

TEST(FrostedSkyTest, IsANightBlueGlassDarkerAtTheTop)
{
    test::ManualClock clock;
    FrostedSky sky(clock);
    sky.resize(300, 200);
    const QImage shown = sky.grab().toImage();
    // One point close to the top edge and one close to the bottom; the last check compares their
    // blue.
    for (const QPoint point : {QPoint(150, 3), QPoint(150, 196)}) {
        const QColor colour = shown.pixelColor(point);
        EXPECT_GT(colour.blue(), colour.red() + 10) << point.y();
        EXPECT_GT(colour.alpha(), 200) << point.y();
    }
    EXPECT_LT(shown.pixelColor(150, 3).blue(), shown.pixelColor(150, 196).blue());
}

} // namespace
} // namespace nivola::kit
