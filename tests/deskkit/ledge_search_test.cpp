#include "deskkit/layer.h"
#include "deskkit/ledge_search.h"

#include <gtest/gtest.h>

namespace nivola::deskkit {
namespace {

using Window = SavedPlace::Window;

// Two screens side by side, the right one given first: the map orders them by origin.
const LedgeKey leftGround{0, 0, LedgeKey::groundId};
const LedgeKey rightGround{1920, 0, LedgeKey::groundId};
const LedgeKey leftDock{0, 0, LedgeKey::dockId};

LedgeKey windowOn(std::uint32_t id)
{
    return {0, 0, id};
}

Ledge ledgeAt(double middle, double top)
{
    return {middle - 100, middle + 100, top, middle};
}

TEST(GroundLedge, IsTheScreensOwnElseTheFirstGroundMet)
{
    const Ledges ledges{{rightGround, ledgeAt(2880, 5)}, {leftDock, ledgeAt(960, 60)}, {leftGround, ledgeAt(960, 5)},
        {windowOn(5), ledgeAt(300, 700)}};
    EXPECT_EQ(groundLedge(ledges, 1920, 0)->first, rightGround);
    EXPECT_EQ(groundLedge(ledges, 0, 0)->first, leftGround);
    // The screens were rearranged: the saved origin matches none.
    EXPECT_EQ(groundLedge(ledges, 3840, 0)->first, leftGround);
    EXPECT_EQ(groundLedge(ledges, 1920, 1080)->second.middle, 960);

    const Ledges noGround{{leftDock, ledgeAt(960, 60)}, {windowOn(5), ledgeAt(300, 700)}};
    EXPECT_FALSE(groundLedge(noGround, 0, 0));
    EXPECT_FALSE(groundLedge({}, 0, 0));
}

TEST(WindowLedge, IsTheSameWindowWhileItsOwnerIsTheSame)
{
    const Ledges ledges{{windowOn(5), ledgeAt(1200, 300)}, {windowOn(9), ledgeAt(400, 900)}};
    const WindowOwners owners{{5, "xterm"}, {9, "xterm"}};
    // Far from where it was saved, but the same window.
    EXPECT_EQ(windowLedge(ledges, owners, Window{5, "xterm", 400, 900})->first.id, 5U);
    // The number now belongs to another program: the nearest window of the owner instead.
    EXPECT_EQ(windowLedge(ledges, {{5, "gimp"}, {9, "xterm"}}, Window{5, "xterm", 410, 890})->first.id, 9U);
    EXPECT_FALSE(windowLedge(ledges, {}, Window{5, "xterm", 1200, 300}));
}

TEST(WindowLedge, ElseTheNearestOfTheSameOwnerWithinReach)
{
    struct Row {
        double middle = 0, top = 0; // where the window was saved
        std::optional<std::uint32_t> found;
    };
    // Windows 11 and 12 of the owner, 13 of another, and the dock and ground whose ids the owners
    // map holds only by mistake.
    const Ledges ledges{{windowOn(11), ledgeAt(500, 500)}, {windowOn(12), ledgeAt(540, 540)},
        {windowOn(13), ledgeAt(520, 520)}, {leftDock, ledgeAt(520, 520)}, {leftGround, ledgeAt(520, 520)}};
    const WindowOwners owners{
        {11, "xterm"}, {12, "xterm"}, {13, "gimp"}, {LedgeKey::dockId, "xterm"}, {LedgeKey::groundId, "xterm"}};
    const Row rows[] = {
        {505, 505, 11},
        {535, 535, 12},
        {520, 520, 11}, // a tie keeps the first met
        {560, 599.9, 12}, // the other is 60 pt away across
        {440.1, 440.1, 11},
        {440, 500, std::nullopt}, // 60 pt away is out of reach
        {500, 600, std::nullopt},
        {700, 700, std::nullopt},
    };
    for (const Row& row : rows) {
        const auto found = windowLedge(ledges, owners, Window{99, "xterm", row.middle, row.top});
        EXPECT_EQ(found ? std::optional(found->first.id) : std::nullopt, row.found) << row.middle << ", " << row.top;
    }
}

} // namespace
} // namespace nivola::deskkit
