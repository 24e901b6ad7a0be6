#include "platform/coordinate_space.h"
#include "platform/layer.h"

#include <gtest/gtest.h>

namespace nivola::platform {
namespace {

// A 1920x1080 first screen and, to its right, a 2560x1440 screen at ratio 2 whose top sits
// 200 points higher: in Qt, y grows downwards from the first screen's top.
CoordinateSpace twoScreens()
{
    return CoordinateSpace({
        {QRect(0, 0, 1920, 1080), 1.0, QRect(0, 0, 1920, 1080)},
        {QRect(1920, -200, 1280, 720), 2.0, QRect(1920, -200, 2560, 1440)},
    });
}

TEST(CoordinateSpace, FlipsPointsAboutTheFirstScreensTop)
{
    const CoordinateSpace space = twoScreens();
    struct Row {
        QPointF qt;
        QPointF global;
    };
    for (const Row& row : {Row{{0, 0}, {0, 1080}}, Row{{0, 1080}, {0, 0}}, Row{{100, 30}, {100, 1050}},
             Row{{2000, -200}, {2000, 1280}}, Row{{1920, 520}, {1920, 560}}}) {
        EXPECT_EQ(space.toGlobal(row.qt), row.global) << row.qt.x() << "," << row.qt.y();
        EXPECT_EQ(space.fromGlobal(row.global), row.qt);
    }
}

TEST(CoordinateSpace, ARectanglesBottomEdgeBecomesItsOrigin)
{
    const CoordinateSpace space = twoScreens();
    // A 400x300 window 100 points below the first screen's top.
    const QRectF window(200, 100, 400, 300);
    EXPECT_EQ(space.toGlobal(window), QRectF(200, 680, 400, 300));
    EXPECT_EQ(space.fromGlobal(QRectF(200, 680, 400, 300)), window);
}

TEST(CoordinateSpace, TheFirstScreenNeedNotSitAtQtsOrigin)
{
    // The primary screen stands right of another one, so its top left is not (0, 0) in Qt.
    const CoordinateSpace space({{QRect(1280, 0, 1920, 1080), 1.0, QRect(1280, 0, 1920, 1080)},
        {QRect(0, 0, 1280, 1024), 1.0, QRect(0, 0, 1280, 1024)}});
    EXPECT_EQ(space.toGlobal(QPointF(1280, 1080)), QPointF(0, 0));
    EXPECT_EQ(space.toGlobal(QPointF(0, 1024)), QPointF(-1280, 56));
}

TEST(CoordinateSpace, NativePixelsScaleByTheScreenThatHoldsThem)
{
    const CoordinateSpace space = twoScreens();
    EXPECT_EQ(space.fromNative(QPointF(100, 100)), QPointF(100, 100));
    EXPECT_EQ(space.fromNative(QPointF(1920 + 400, -200 + 600)), QPointF(1920 + 200, -200 + 300));
    EXPECT_EQ(space.toNative(QPointF(1920 + 200, -200 + 300)), QPointF(1920 + 400, -200 + 600));
    EXPECT_EQ(space.fromNative(QRectF(1920, -200, 800, 400)), QRectF(1920, -200, 400, 200));
    EXPECT_EQ(space.toNative(QRectF(1920, -200, 400, 200)), QRectF(1920, -200, 800, 400));
}

} // namespace
} // namespace nivola::platform
