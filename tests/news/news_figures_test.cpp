/*
 * Draws the news buttons and the snowman into images without showing any window, and checks single
 * pixels against the expected shape and colour. The buttons are rendered at rest and held down,
 * then given mouse events directly to find where a press counts. The snowman is drawn at 4 pixels
 * a point and probed in points measured upwards from the picture's bottom, which is how the
 * positions of its balls are given.
 */
#include "news/layer.h"

#include "kit/figure/canvas.h"
#include "news/berry_button.h"
#include "news/humbug_button.h"
#include "news/news_button.h"
#include "news/snowman_picture.h"
#include "support/canvas_probe.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace nivola::news {
namespace {

// The image starts transparent and the widget's own background is not drawn, so the alpha of a
// pixel tells whether the button painted there. One image pixel stands for one point.
QImage rendered(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

// Replaces the alpha instead of multiplying it, and works on a copy, so the caller's colour stays
// as it was.
QColor faded(QColor colour, double opacity)
{
    colour.setAlphaF(float(opacity));
    return colour;
}

// What one kind of button should look like: the fill and label colours at rest, and the alpha its
// fill takes while held down. The button comes from a factory, so each round of the loop builds
// and destroys its own.
struct ButtonCase {
    const char* name;
    std::function<std::unique_ptr<NewsButton>()> make;
    QColor fill;
    QColor label;
    double pressedOpacity;
};

TEST(NewsButtons, FillTheirCapsuleAndFadeAndShrinkAtOnceWhilePressed)
{
    const std::vector<ButtonCase> cases{
        {"berry", [] { return std::make_unique<BerryButton>(QStringLiteral("Ho ho ho, yes!")); },
            QColor::fromRgbF(0.8F, 0.13F, 0.2F), Qt::white, 0.8},
        {"humbug", [] { return std::make_unique<HumbugButton>(QStringLiteral("Bah, humbug")); },
            QColor::fromRgbF(0.98F, 0.91F, 0.91F), QColor::fromRgbF(0.62F, 0.14F, 0.2F), 0.7},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<NewsButton> button = c.make();
        button->resize(button->sizeHint());
        EXPECT_EQ(button->height(), 26);
        // As wide as its label and the two paddings: never cut.
        EXPECT_EQ(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + 22);

        const QPoint capsuleEnd(6, 13); // inside the round end, clear of the label
        // Shrunk to 0.95 about its middle, a button 102 wide begins about 2.55 in. Pixel 1 is then
        // bare while pixel 6 is still covered.
        const QPoint edge(1, 13); // inside the capsule at rest, outside it once shrunk
        QImage idle = rendered(*button);
        EXPECT_TRUE(test::near(idle.pixelColor(capsuleEnd), c.fill, 0.02));
        EXPECT_GT(idle.pixelColor(edge).alphaF(), 0.9);
        // Some of the label shows in its colour.
        bool labelShows = false;
        // The search leaves out the paddings and stops at the first match, since which pixels a
        // letter covers depends on the font.
        for (int x = 11; x < button->width() - 11 && !labelShows; ++x) {
            for (int y = 6; y < 20 && !labelShows; ++y)
                labelShows = test::near(idle.pixelColor(x, y), c.label, 0.06);
        }
        EXPECT_TRUE(labelShows);

        // setDown changes the look without emitting clicked, and the checks follow with no time
        // passing, so an animated press would fail them.
        button->setDown(true);
        EXPECT_DOUBLE_EQ(button->currentScale(), 0.95);
        QImage pressed = rendered(*button);
        const QColor expected = faded(c.fill, c.pressedOpacity);
        const QColor probed = pressed.pixelColor(capsuleEnd);
        EXPECT_NEAR(probed.alphaF(), expected.alphaF(), 0.02);
        EXPECT_LT(pressed.pixelColor(edge).alphaF(), 0.05);
        button->setDown(false);
        // The whole image is compared, so nothing of the pressed look may linger after the
        // release.
        EXPECT_EQ(rendered(*button), idle);
    }
}

TEST(NewsButtons, APressOutsideTheCapsuleMissesIt)
{
    BerryButton button(QStringLiteral("Next"));
    // A capsule 26 high centred in 40 covers the rows from 7 to 33, which leaves bare strips above
    // and below it.
    button.resize(button.sizeHint().width(), 40); // the capsule centred in a taller button
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    // A full click at one point. The events are delivered synchronously, so the counter is up to
    // date when this returns.
    const auto press = [&button](QPoint at) {
        QMouseEvent down(QEvent::MouseButtonPress, at, button.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&button, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, at, button.mapToGlobal(at), Qt::LeftButton, {}, {});
        QCoreApplication::sendEvent(&button, &up);
    };
    press({button.width() / 2, 2}); // above the capsule
    // Within the capsule's rows but not in its shape: the round end has its centre at 13,20 and a
    // radius of 13, and this point is about 17 away from it.
    press({1, 8}); // the corner outside the round end
    EXPECT_EQ(clicks, 0);
    press({button.width() / 2, 20});
    EXPECT_EQ(clicks, 1);
}

// Snow means opaque and light rather than one exact colour, so shading on the balls does not
// matter.
bool snowAt(const QImage& image, QPointF point)
{
    const QColor colour = test::colourAt(image, point);
    return colour.alphaF() > 0.9 && colour.lightnessF() > 0.6;
}

TEST(SnowmanPicture, StacksItsBallsAt22And51Point93And74Point07AboveTheBottom)
{
    SnowmanLook look;
    // Hat and outfit are taken off because the checks below expect clear air above the head and
    // bare buttons on the middle ball.
    look.hat.reset();
    look.outfit.reset();
    const QImage picture = snowmanPicture(look, 4);
    EXPECT_EQ(picture.size(), QSize(224, 510)); // 55.8 × 127.42 points at 4 pixels a point, rounded up
    const double cx = 27.9;
    struct Ball {
        double y;
        double r;
    };
    // Each ball's sides, probed below its centre where no arm reaches, and the head's top.
    for (const Ball ball : {Ball{22, 21}, Ball{51.93, 15.5}, Ball{74.07, 11.5}}) {
        SCOPED_TRACE(ball.y);
        // At 0.6 of the radius below the centre a ball is 0.8 of its radius wide to each side. For
        // the largest that is 16.8 at a height of 9.4, so 12.1 must be snow and 10.5 must be
        // clear.
        const double dy = ball.r * 0.6;
        const double half = std::sqrt(ball.r * ball.r - dy * dy);
        const double y = ball.y - dy;
        EXPECT_TRUE(snowAt(picture, {cx - half + 1, y}))
            << test::colourAt(picture, {cx - half + 1, y}).name(QColor::HexArgb).toStdString();
        EXPECT_TRUE(snowAt(picture, {cx + half - 1, y}));
        EXPECT_LT(test::alphaAt(picture, {cx - half - 0.6, y}), 0.1);
        EXPECT_LT(test::alphaAt(picture, {cx + half + 0.6, y}), 0.1);
    }
    EXPECT_TRUE(snowAt(picture, {cx, 2})) << test::colourAt(picture, {cx, 2})
                                                 .name(QColor::HexArgb)
                                                 .toStdString(); // the lowest point 1 above the bottom edge
    EXPECT_LT(test::alphaAt(picture, {cx, 0.5}), 0.1);
    EXPECT_TRUE(snowAt(picture, {cx, 74.07 + 11.5 - 1}));
    EXPECT_LT(test::alphaAt(picture, {cx, 74.07 + 11.5 + 0.6}), 0.1); // bare: nothing above the head
    // Three dark buttons down the middle ball without an outfit.
    for (const double height : {0.10, -0.22, -0.54})
        EXPECT_LT(test::colourAt(picture, {cx, 51.93 + height * 15.5}).lightnessF(), 0.3);
}

TEST(SnowmanPicture, BodyWearHidesTheButtonsAndAHatSitsAboveTheHead)
{
    SnowmanLook look;
    look.hat = SnowmanLook::Hat::topHat;
    look.outfit = SnowmanLook::Outfit::sweater;
    const QImage picture = snowmanPicture(look, 4);
    // The bare head ends at 85.57, so this point at 88.57 can only be filled by the hat.
    EXPECT_GT(test::alphaAt(picture, {27.9, 74.07 + 11.5 + 3}), 0.9);
    // No coal button where the top one would be.
    EXPECT_GT(test::colourAt(picture, {27.9, 51.93 + 0.10 * 15.5}).lightnessF(), 0.2);
}

TEST(SnowmanPicture, DrawsNothingWithoutACanvas)
{
    // The result tells whether anything was drawn: a null canvas gives false and is not touched.
    EXPECT_FALSE(drawSnowmanPicture(nullptr, SnowmanLook{}, 55.8, 21, 15.5, 11.5));
    Canvas canvas(QSizeF(20, 20), 1);
    // The numbers are the picture's width and then the radii from the lowest ball to the head,
    // here scaled down to fit a canvas of 20 by 20.
    EXPECT_TRUE(drawSnowmanPicture(&canvas, SnowmanLook{}, 20, 4, 3, 2));
}

} // namespace
} // namespace nivola::news
