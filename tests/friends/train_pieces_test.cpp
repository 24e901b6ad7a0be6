/*
 * Checks a button and a drawn snowman by what they paint, with no window on screen. The button's
 * size hint is compared with its own font's metrics, then the button is rendered idle and pressed
 * and clicked inside and outside its rounded shape. The snowman is painted on canvases of two
 * proportions and probed at design coordinates.
 */
#include "friends/friend_snowman.h"
#include "friends/layer.h"
#include "friends/train_button.h"

#include "support/canvas_probe.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace nivola::friends {
namespace {

using namespace Qt::StringLiterals;

TEST(TrainButton, SizesFollowTheSmallFlag)
{
    struct Case {
        bool small;
        int height, textSize, padding;
    };
    for (const Case& c : {Case{false, 34, 13, 16}, Case{true, 28, 12, 12}}) {
        SCOPED_TRACE(c.small);
        TrainButton button(u"Send a train"_s, c.small);
        EXPECT_EQ(button.font().pixelSize(), c.textSize);
        EXPECT_EQ(button.font().weight(), QFont::DemiBold);
        // Measured with the button's own font, so the expected width holds whichever font the
        // platform supplies: a label 80 wide gives 80 + 2 * 16 = 112, or 104 when small.
        const int label = QFontMetrics(button.font()).horizontalAdvance(button.text());
        EXPECT_EQ(button.sizeHint(), QSize(label + 2 * c.padding, c.height));
    }
}

TEST(TrainButton, PressingOnlyDimsTheCapsule)
{
    TrainButton button(u"Invite"_s);
    button.resize(button.sizeHint());
    const auto render = [&] {
        QImage image(button.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // DrawChildren alone leaves out the window background, which would otherwise fill the
        // corners that must stay clear.
        button.render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    };
    const QImage idle = render();
    button.setDown(true);
    const QImage pressed = render();

    // Inside the capsule, left of the label: red, then at 80 %.
    const QPoint fill(6, button.height() / 2);
    EXPECT_EQ(idle.pixelColor(fill).alpha(), 255);
    EXPECT_NEAR(pressed.pixelColor(fill).alphaF(), 0.8, 0.01);
    // pixelColor divides the alpha back out, so a red of 0.8 stored as 0.64 under 80 % alpha reads
    // as 0.8 again.
    EXPECT_NEAR(pressed.pixelColor(fill).redF(), 0.8, 0.02);
    // The corners lie outside the capsule and take no click.
    EXPECT_EQ(idle.pixelColor(0, 0).alpha(), 0);
    button.setDown(false);
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1)); // (0, 0) would mean the middle
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(&button, Qt::LeftButton, {}, fill);
    EXPECT_EQ(clicks, 1);
}

// The snowman is drawn from the top-left corner at the scale that fits it whole.
TEST(FriendSnowman, ScalesFromTheTopLeftWithoutCentring)
{
    struct Case {
        QSize canvas;
        double scale = 1;
    };
    // The design is 40 by 48 and the smaller ratio wins: 80 by 48 gives min(2, 1) = 1, 20 by 48
    // gives min(0.5, 1) = 0.5.
    for (const Case& c : {Case{{80, 48}, 1.0}, Case{{20, 48}, 0.5}}) {
        SCOPED_TRACE(c.canvas.width());
        QImage image(c.canvas, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        FriendSnowman::draw(painter, QRectF(QPointF(0, 0), c.canvas), Qt::green);
        painter.end();
        const auto at = [&](double x, double y) { return image.pixelColor(int(x * c.scale), int(y * c.scale)); };
        EXPECT_TRUE(test::near(at(14, 17), Qt::white)) << "the head";
        EXPECT_TRUE(test::near(at(16, 25), Qt::green)) << "the scarf";
        EXPECT_TRUE(test::near(at(20, 40), QColor::fromRgbF(0.96f, 0.97f, 1.0f))) << "the lower ball";
        // Nothing below the design's height, nothing right of its width.
        for (int y = int(std::ceil(48 * c.scale)); y < c.canvas.height(); ++y)
            EXPECT_EQ(image.pixelColor(c.canvas.width() / 2, y).alpha(), 0);
        // Only the wide canvas has columns to check here, 40 to 79; the narrow one would start at
        // 20, its width.
        for (int x = int(std::ceil(40 * c.scale)); x < c.canvas.width(); ++x)
            EXPECT_EQ(image.pixelColor(x, int(34 * c.scale)).alpha(), 0);
    }
}

} // namespace
} // namespace nivola::friends
