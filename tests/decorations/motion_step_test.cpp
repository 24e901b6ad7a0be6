#include "decorations/layer.h"
#include "decorations/motion_step.h"

#include "kit/figure/layer.h"

#include <gtest/gtest.h>

namespace nivola::decorations {
namespace {

// A layer 100 points tall turning about the middle of its foot, at two pixels a point: its top
// moves by 200 pixels a radian.
class Motion : public ::testing::Test {
protected:
    Motion()
    {
        layer.setBounds(QRectF(0, 0, 20, 100));
        layer.setAnchorPoint({0.5, 0});
    }

    void show(double angle, double opacity = 1)
    {
        step.show(layer, {QTransform().rotateRadians(angle), opacity}, layer.bounds(), pixels);
    }
    double angle() const { return std::atan2(layer.transform().m12(), layer.transform().m11()); }

    static constexpr double pixels = 2;
    Layer layer;
    MotionStep step;
};

TEST_F(Motion, ShowsAPoseOnceAPointMovesByHalfAPixel)
{
    show(0.002); // the top moves 0.4 pixels
    EXPECT_EQ(angle(), 0);
    show(0.0024);
    EXPECT_EQ(angle(), 0);
    show(0.0026); // 0.52 pixels from the shown pose
    EXPECT_NEAR(angle(), 0.0026, 1e-12);
    show(0.0045); // 0.38 pixels from it
    EXPECT_NEAR(angle(), 0.0026, 1e-12);
    show(0.0052);
    EXPECT_NEAR(angle(), 0.0052, 1e-12);
}

TEST_F(Motion, ShowsAFadeInThirtySecondsAndARestExactly)
{
    show(0, 0.99);
    EXPECT_EQ(layer.opacity(), 1);
    show(0, 0.96);
    EXPECT_EQ(layer.opacity(), 0.96);
    show(0, 0.95);
    EXPECT_EQ(layer.opacity(), 0.96);
    // Held for a frame: the pose it rests in shows, however near.
    show(0, 0.95);
    EXPECT_EQ(layer.opacity(), 0.95);
    show(0.001, 0.95);
    EXPECT_EQ(angle(), 0);
    show(0.001, 0.95);
    EXPECT_NEAR(angle(), 0.001, 1e-12);
}

} // namespace
} // namespace nivola::decorations
