#include "platform/coordinate_space.h"
#include "platform/window_level.h"
#include "platform/window_list.h"
#include "weather/layer.h"
#include "weather/listed.h"
#include "weather/snow_ledges.h"

#include <gtest/gtest.h>

namespace nivola::weather {
namespace {

// One 1920x1080 screen at scale 1: root pixels are points, y flips at 1080.
const CoordinateSpace oneScreen({{QRect(0, 0, 1920, 1080), 1.0, QRect(0, 0, 1920, 1080)}});

// A window as the window list reads it, with a process of its own.
ListedWindow listedWindow(std::uint32_t id, QRect frame, int layer = windowLevel::normal, double opacity = 1.0)
{
    ListedWindow listed;
    listed.id = id;
    listed.pid = 4000 + int32_t(id);
    listed.frame = frame;
    listed.layer = layer;
    listed.opacity = opacity;
    return listed;
}

// A listed window at `frame` in global coordinates (y up).
Listed global(std::uint32_t id, QRectF frame, int layer = 0)
{
    return {id, std::nullopt, frame, QRectF(), layer, 1.0};
}

std::vector<std::uint32_t> ids(const std::vector<Listed>& listed)
{
    std::vector<std::uint32_t> found;
    found.reserve(listed.size());
    for (const Listed& window : listed)
        found.push_back(window.id);
    return found;
}

TEST(ListWindows, KeepsOrdinaryWindowsInGlobalCoordinatesFrontToBack)
{
    const auto listed = listWindows(
        {listedWindow(1, QRect(200, 200, 500, 300)), listedWindow(2, QRect(1000, 300, 400, 200))}, oneScreen, {});
    ASSERT_EQ(ids(listed), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(listed[0].bounds, QRectF(200, 200, 500, 300));
    EXPECT_EQ(listed[0].frame, QRectF(200, 1080 - 500, 500, 300)); // its top edge at y 880
    EXPECT_EQ(listed[0].pid, 4001);
}

TEST(ListWindows, LeavesOutWhatCannotCarrySnow)
{
    ListedWindow minimised = listedWindow(3, QRect(0, 0, 300, 300));
    minimised.states.hidden = true;
    ListedWindow elsewhere = listedWindow(4, QRect(0, 0, 300, 300));
    elsewhere.onCurrentDesktop = false;
    ListedWindow own = listedWindow(5, QRect(0, 0, 300, 300));
    own.ownProcess = true;
    const auto listed = listWindows(
        {
            listedWindow(1, QRect(0, 0, 300, 300), windowLevel::normal, 0.3), // too faint
            listedWindow(2, QRect(0, 0, 300, 300), windowLevel::normal, 0.31),
            minimised,
            elsewhere,
            own,
            listedWindow(6, QRect(0, 940, 1920, 140), windowLevel::dock),
            listedWindow(7, QRect(0, 0, 300, 300), windowLevel::desktopIcon),
            listedWindow(8, QRect(0, 0, 0, 0)),
            listedWindow(9, QRect(0, 0, 1800, 1000), windowLevel::floating), // an overlay over 90% of the screen
            listedWindow(10, QRect(0, 0, 1700, 1000), windowLevel::floating),
            listedWindow(11, QRect(0, 0, 1920, 1080)), // an ordinary window of any size stays
            listedWindow(12, QRect(0, 0, 300, 300), windowLevel::modalPanel),
        },
        oneScreen, {});
    EXPECT_EQ(ids(listed), (std::vector<std::uint32_t>{2, 10, 11, 12}));
}

TEST(ListWindows, KeepsOnlyTheProgramsOwnTitledWindowsAtTheOrdinaryAndModalLevels)
{
    const auto own = [](std::uint32_t id, int layer) {
        ListedWindow listed = listedWindow(id, QRect(0, 0, 300, 300), layer);
        listed.ownProcess = true;
        return listed;
    };
    const auto listed = listWindows(
        {
            own(1, windowLevel::normal), // titled: the main window
            own(2, windowLevel::modalPanel), // titled: a dialog
            own(3, windowLevel::floating), // titled, but kept above the others
            own(4, windowLevel::normal), // no title bar
            listedWindow(5, QRect(0, 0, 300, 300)), // another program's window of the same number family
        },
        oneScreen, {1, 2, 3, 5});
    EXPECT_EQ(ids(listed), (std::vector<std::uint32_t>{1, 2, 5}));
}

TEST(ListWindows, ConvertsNativePixelsOnAScaledScreen)
{
    const CoordinateSpace scaled({{QRect(0, 0, 960, 540), 2.0, QRect(0, 0, 1920, 1080)}});
    const auto listed = listWindows({listedWindow(1, QRect(200, 200, 400, 200))}, scaled, {});
    ASSERT_EQ(listed.size(), 1U);
    EXPECT_EQ(listed[0].bounds, QRectF(100, 100, 200, 100));
    EXPECT_EQ(listed[0].frame, QRectF(100, 540 - 200, 200, 100));
}

class SnowLedges : public ::testing::Test {
protected:
    // A second screen to the right of the first, with a 28-point bar along its top.
    LedgeScreen screen{QRectF(1920, 0, 1920, 1080), 28};
};

TEST_F(SnowLedges, AWindowTopIsALedgeInPanelCoordinates)
{
    const auto found = snowLedges(screen, {global(7, QRectF(2120, 380, 500, 300))}, true, 12.5, std::nullopt);
    ASSERT_EQ(found.size(), 1U);
    const SnowLedge& top = found[0];
    EXPECT_EQ(top.id, 7U);
    EXPECT_EQ(top.frame, QRectF(200, 380, 500, 300));
    EXPECT_EQ(top.cornerRadius, 18);
    EXPECT_TRUE(top.blockers.empty());
    EXPECT_TRUE(top.covers.empty());
    EXPECT_EQ(top.grows, 0);
    EXPECT_FLOAT_EQ(top.room, 1080 - 14 - 8 - 680); // up to half the bar and 8 points below it
    EXPECT_EQ(top.seenAt, 12.5);
}

TEST_F(SnowLedges, SizeLimitsAndTheTopMargin)
{
    struct Case {
        QRectF frame;
        bool ledge = false;
        const char* why = nullptr;
    };
    const Case cases[] = {
        {QRectF(0, 100, 80, 40), true, "the smallest window that carries snow"},
        {QRectF(0, 100, 79, 40), false, "narrower than 80"},
        {QRectF(0, 100, 80, 39), false, "lower than 40"},
        {QRectF(0, 600, 400, 1080 - 28 - 600), true, "its top at the bar"},
        {QRectF(0, 600, 400, 1080 - 27 - 600), false, "its top in the bar"},
        {QRectF(-1000, 100, 400, 300), false, "on another screen"},
    };
    for (const Case& c : cases) {
        const auto found = snowLedges(screen, {global(1, c.frame.translated(1920, 0))}, true, 0, std::nullopt);
        EXPECT_EQ(found.size() == 1, c.ledge) << c.why;
    }
    // Without a bar the margin is 30 points, and snow may pile up to the top.
    const LedgeScreen bare{QRectF(0, 0, 1920, 1080), 0};
    EXPECT_EQ(snowLedges(bare, {global(1, QRectF(0, 600, 400, 1080 - 30 - 600))}, true, 0, std::nullopt).size(), 1U);
    const auto under = snowLedges(bare, {global(1, QRectF(0, 600, 400, 1080 - 29 - 600))}, true, 0, std::nullopt);
    EXPECT_TRUE(under.empty());
    EXPECT_FLOAT_EQ(snowLedges(bare, {global(1, QRectF(0, 0, 400, 1000))}, true, 0, std::nullopt)[0].room, 80);
    // A small window rounds its snow by half its height at most.
    EXPECT_EQ(snowLedges(bare, {global(1, QRectF(0, 0, 100, 40))}, true, 0, std::nullopt)[0].cornerRadius, 18);
    EXPECT_EQ(snowLedges(bare, {global(1, QRectF(0, 0, 30, 40))}, true, 0, std::nullopt).size(), 0U);
}

TEST_F(SnowLedges, WindowsInFrontBlockOrCoverTheOnesBehind)
{
    const LedgeScreen bare{QRectF(0, 0, 1920, 1080), 0};
    const QRectF back(100, 300, 600, 400); // top edge at 700
    const QRectF overTop(500, 650, 400, 300); // crosses the back window's top band
    const QRectF high(200, 760, 100, 100); // in front, entirely above the top band
    const QRectF below(150, 350, 200, 200); // in front, but below the top band
    const QRectF maximised(0, 0, 1920, 1080); // reaches the top margin: no ledge, still in front
    const auto found = snowLedges(
        bare, {global(1, overTop), global(2, high), global(4, below), global(3, back)}, true, 0, std::nullopt);
    ASSERT_EQ(found.size(), 4U);
    const SnowLedge& behind = found[3];
    EXPECT_EQ(behind.id, 3U);
    ASSERT_EQ(behind.blockers.size(), 1U);
    EXPECT_EQ(behind.blockers[0].minX, 500);
    EXPECT_EQ(behind.blockers[0].maxY, 950);
    ASSERT_EQ(behind.covers.size(), 2U); // the window above the band covers only; the one below neither
    EXPECT_EQ(behind.covers[0].minX, 500);
    EXPECT_EQ(behind.covers[1].minX, 200);

    const auto hidden = snowLedges(bare, {global(9, maximised), global(3, back)}, true, 0, std::nullopt);
    ASSERT_EQ(hidden.size(), 1U);
    EXPECT_EQ(hidden[0].id, 3U);
    EXPECT_EQ(hidden[0].blockers.size(), 1U);
    EXPECT_EQ(hidden[0].covers.size(), 1U);
}

TEST_F(SnowLedges, TheDockIsLedgeZeroWhileTheGroundKeepsSnow)
{
    const DockLedge dock{QRectF(1920 + 898, 0, 124, 60), 24};
    const auto found = snowLedges(screen, {}, true, 5, dock);
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].id, 0U);
    EXPECT_EQ(found[0].frame, QRectF(898, 0, 124, 60));
    EXPECT_FLOAT_EQ(float(found[0].cornerRadius), 60 * 0.42F);
    EXPECT_EQ(found[0].grows, 24);
    EXPECT_EQ(found[0].room, std::numeric_limits<float>::max());
    EXPECT_EQ(found[0].seenAt, 0);
    EXPECT_TRUE(snowLedges(screen, {}, false, 5, dock).empty());
    EXPECT_TRUE(snowLedges(screen, {}, true, 5, DockLedge{QRectF(898, 0, 124, 60)}).empty()); // on the other screen
}

TEST(CoversScreen, AWindowThatFillsTheScreenUpToTheTopBar)
{
    const QRectF frame(0, 0, 1920, 1080);
    EXPECT_TRUE(coversScreen(frame, 0, {global(1, QRectF(0, 0, 1920, 1080))}));
    EXPECT_TRUE(coversScreen(frame, 0, {global(1, QRectF(1, 1, 1918, 1080 - 32 - 1))})); // maximised under a bar
    EXPECT_FALSE(coversScreen(frame, 0, {global(1, QRectF(0, 0, 1920, 1080 - 33))}));
    EXPECT_FALSE(coversScreen(frame, 0, {global(1, QRectF(2, 0, 1918, 1080))}));
    EXPECT_FALSE(coversScreen(frame, 0, {global(1, QRectF(0, 0, 1920, 1080), 3)})); // floating windows never
    // A 38-point notch: reaching 40 points below the top is enough.
    EXPECT_TRUE(coversScreen(frame, 38, {global(1, QRectF(0, 0, 1920, 1040))}));
    EXPECT_FALSE(coversScreen(frame, 38, {global(1, QRectF(0, 0, 1920, 1039))}));
}

} // namespace
} // namespace nivola::weather
