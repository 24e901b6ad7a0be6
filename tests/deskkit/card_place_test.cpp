#include "deskkit/card_place.h"
#include "deskkit/layer.h"

#include <gtest/gtest.h>

namespace nivola::deskkit {
namespace {

struct PlaceCase {
    const char* name;
    QRectF object;
    QRectF visible;
    QPointF origin;
};

class CardPlace : public ::testing::TestWithParam<PlaceCase> { };

// A card 340 × 292 points; a screen's usable part 1920 × 1055 above a bottom bar 25 high.
TEST_P(CardPlace, PutsTheCardBesideTheObject)
{
    const PlaceCase& c = GetParam();
    EXPECT_EQ(place(c.object, c.visible, QSizeF(340, 292)), c.origin);
}

const QRectF mainScreen(0, 25, 1920, 1055);
const QRectF rightScreen(1920, 0, 1280, 1024);

INSTANTIATE_TEST_SUITE_P(Cases, CardPlace,
    ::testing::Values(
        // 10 points right of it, 20 above its bottom.
        PlaceCase{"onTheRight", {100, 300, 60, 150}, mainScreen, {170, 320}},
        // No room on the right: its left side.
        PlaceCase{"nearTheRightEdge", {1700, 300, 60, 150}, mainScreen, {1350, 320}},
        // Room on neither side: 8 points inside the screen's left edge.
        PlaceCase{"noRoomEitherSide", {100, 300, 300, 150}, {0, 0, 500, 1000}, {8, 320}},
        // On the ground: never below 8 points above the usable part's bottom.
        PlaceCase{"onTheGround", {100, 5, 60, 150}, mainScreen, {170, 33}},
        // High on a window: the top stays 8 points under the usable part's top.
        PlaceCase{"highUp", {100, 900, 60, 150}, mainScreen, {170, 780}},
        // Both limits cannot hold: the top one wins.
        PlaceCase{"screenTooShort", {100, 50, 60, 150}, {0, 0, 1920, 200}, {170, -100}},
        // On the screen to the right, near its right edge.
        PlaceCase{"secondScreen", {3000, 100, 60, 150}, rightScreen, {2650, 120}}),
    [](const ::testing::TestParamInfo<PlaceCase>& testCase) { return testCase.param.name; });

TEST(VisibleAreaUnder, IsTheScreenUnderTheMiddleOfTheObjectsBottomElseTheMain)
{
    const std::vector<DeskScreen> screens{
        {{0, 0, 1920, 1080}, mainScreen},
        {{1920, 0, 1280, 1024}, rightScreen},
    };
    // Mostly on the main screen, but its bottom's middle is on the right one.
    EXPECT_EQ(visibleAreaUnder({1880, 100, 100, 150}, screens), rightScreen);
    EXPECT_EQ(visibleAreaUnder({1800, 100, 100, 150}, screens), mainScreen);
    // Below every screen, or a screen's top edge, which is the next one's: the main screen.
    EXPECT_EQ(visibleAreaUnder({2500, -300, 60, 150}, screens), mainScreen);
    EXPECT_EQ(visibleAreaUnder({2500, 1024, 60, 150}, screens), mainScreen);
    EXPECT_EQ(visibleAreaUnder({100, 100, 60, 150}, {}), QRectF());
}

} // namespace
} // namespace nivola::deskkit
