/*
 * Drives the decorations controller through adding, restoring, hovering, dragging and screen
 * changes with a hand-set pointer, windows, screens and clock. Most tests put records into the
 * defaults, turn the controller on so that it restores them, then act on a view or panel and check
 * the count, the events and the list read back from the same defaults. The records have to be
 * stored before setOn(true), and timed effects show once the clock is advanced.
 */
#include "decorations/layer.h"
#include "decorations_fixture.h"

#include "decorations/decoration_level.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace nivola::decorations {
namespace {

using test::DecorationsTest;

TEST_F(DecorationsTest, addsUpToThirtyThenOnlyReportsThatTheScreenIsFull)
{
    decorations->add(Decoration::owl);
    EXPECT_EQ(decorations->count(), 0) << "added while off";
    EXPECT_TRUE(events.events.empty());

    decorations->setOn(true);
    pointAt({900, 500});
    for (int i = 0; i < Decorations::limit; ++i)
        decorations->add(Decoration::gift);
    EXPECT_EQ(decorations->count(), 30);
    EXPECT_EQ(events.events.back().name, "decoration added");
    EXPECT_EQ(events.events.back().properties, (QVariantMap{{"kind", "gift"}, {"count", 30}}));
    EXPECT_EQ(stored().size(), 30U);

    events.events.clear();
    decorations->add(Decoration::fox);
    EXPECT_EQ(decorations->count(), 30);
    EXPECT_EQ(eventNames(), QStringList{"decorations full"});
    EXPECT_EQ(events.events.back().properties, (QVariantMap{{"kind", "fox"}}));

    // Removal frees a slot and saves at once, 30 to 29 in both the count and the stored list, so
    // the next add is accepted. The string passed in comes back as the event's "how".
    placed(3).view->remove("button");
    EXPECT_EQ(decorations->count(), 29);
    EXPECT_EQ(events.events.back().properties, (QVariantMap{{"kind", "gift"}, {"how", "button"}, {"count", 29}}));
    EXPECT_EQ(stored().size(), 29U);
    decorations->add(Decoration::fox);
    EXPECT_EQ(decorations->count(), 30);
}

TEST_F(DecorationsTest, aNewDecorationLandsOnTheVisibleFrameOfThePointersScreenAndPopsIn)
{
    decorations->setOn(true);
    pointAt({900, 500});
    decorations->add(Decoration::candle);
    const Decorations::Placed& candle = placed(0);
    const QRectF frame = candle.panel->frame();
    EXPECT_EQ(frame.size(), QSizeF(76, 136));
    // The allowed area is the visible frame, which starts at y 60 above the dock, less 16 points
    // on each side: x from 16 to 1904 and y from 76 to 1034. The whole panel has to fit, not just
    // its centre.
    EXPECT_TRUE(QRectF(16, 60 + 16, 1920 - 32, 990 - 32).contains(frame));
    EXPECT_EQ(candle.panel->place(), FigurePlace::desktop);
    EXPECT_EQ(candle.spot, spotAt(frame.center(), screens));
    EXPECT_TRUE(candle.panel->ignoresMouse());

    const Layer& rig = *candle.view->tree().root().sublayers().front();
    // The pop starts at a fifth of full size and runs on the test clock, so it stands at 0.2 until
    // time is advanced.
    EXPECT_NEAR(rig.transform().m11(), 0.2, 1e-9) << "no pop";
    clock.advance(3);
    EXPECT_NEAR(rig.transform().m11(), 1, 1e-9);
}

TEST_F(DecorationsTest, takingAllDownShrinksThemAwayAndSavesAnEmptyList)
{
    decorations->setOn(true);
    decorations->takeAllDown();
    EXPECT_FALSE(defaults.contains(DecorationStore::key)) << "nothing up, yet saved";
    EXPECT_TRUE(events.events.empty());

    decorations->add(Decoration::star);
    decorations->add(Decoration::bells);
    events.events.clear();
    decorations->takeAllDown();
    EXPECT_EQ(decorations->count(), 0);
    EXPECT_EQ(eventNames(), QStringList{"decorations taken down"});
    EXPECT_EQ(events.events.back().properties, (QVariantMap{{"count", 2}}));
    EXPECT_EQ(defaults.data(DecorationStore::key), "[]");
}

TEST_F(DecorationsTest, theSavedListComesBackAtLaunchThirtyAtMost)
{
    std::vector<SavedDecoration> list;
    SavedDecoration lights = record("lights", 700, 900);
    lights.length = 500;
    lights.shift = 5000; // clamped to 220
    list.push_back(lights);
    SavedDecoration turned = record("reindeer", 300, 300);
    turned.size = 2;
    turned.angle = 90;
    list.push_back(turned);
    list.push_back(record("notAKind", 50, 50));
    SavedDecoration gone = record("owl", 2500, 400); // on a screen that is not connected
    // The offsets are measured from the screen's left and top edges: 2500 - 580 and 400 + 680 put
    // that corner at (1920, 1080).
    gone.screen = "gone";
    gone.dx = 580;
    gone.dy = -680;
    list.push_back(gone);
    while (list.size() < 31)
        list.push_back(record("gift", 100.0 + 20 * double(list.size()), 500));
    store(list);

    // This counts the readable records, including the unknown kind and the one past thirty, so it
    // can be higher than what is put up.
    EXPECT_EQ(decorations->savedCount(), 31);
    decorations->setOn(true);
    ASSERT_EQ(decorations->count(), 29); // 30 read, one of a kind no one knows
    EXPECT_TRUE(events.events.empty());

    const Decorations::Placed& string = placed(0);
    EXPECT_EQ(string.view->wire(), (Stretch{500, 18, 0, 220}));
    EXPECT_EQ(string.spot, (DecorationSpot{700, 900, QString("main"), 700, -180})) << "took its screen";

    const Decorations::Placed& reindeer = placed(1);
    EXPECT_EQ(reindeer.view->zoom(), 2);
    // Turned a right angle: the zoomed canvas's height across.
    EXPECT_EQ(reindeer.panel->frame().size(), QSizeF(2 * 142, 2 * 140));

    const Decorations::Placed& owl = placed(2);
    EXPECT_EQ(owl.panel->frame().center(), QPointF(1890, 400)) << "30 points inside the nearest screen";
    // The panel is moved onto the main screen, but the spot keeps the absent screen's name and
    // offsets, so the owl's own place is not lost.
    EXPECT_EQ(owl.spot, (DecorationSpot{2500, 400, QString("gone"), 580, -680}));

    const Layer& rig = *owl.view->tree().root().sublayers().front();
    EXPECT_EQ(rig.transform().m11(), 1) << "a restored decoration popped in";

    // A move saves the whole list. The 29 decorations up and the 31st record make 30; the unknown
    // kind is dropped, which is why the relaunch below can show 30.
    placed(5).view->moved();
    const std::vector<SavedDecoration> saved = stored();
    ASSERT_EQ(saved.size(), 30U) << "the twenty-nine up, then the one past thirty never restored";
    EXPECT_EQ(saved[29].kind, "gift");
    EXPECT_EQ(saved[0].rise, std::nullopt);
    EXPECT_EQ(saved[0].shift, 220);
    EXPECT_EQ(saved[1].angle, 90);
    EXPECT_EQ(saved[2].screen, "gone");

    // Off and on again: the same decorations from the saved list, and the one kept behind them.
    decorations->setOn(false);
    EXPECT_EQ(decorations->count(), 0);
    launch().setOn(true);
    EXPECT_EQ(decorations->count(), 30);
}

TEST_F(DecorationsTest, aMistypedRecordIsLeftOutAloneAndTheNextAddKeepsTheOthers)
{
    // The middle record has a string for x. It is skipped in reading and gone after the next
    // write, so the add leaves owl, star and bells.
    defaults.setData(DecorationStore::key,
        R"([{"kind":"owl","x":100,"y":500},{"kind":"owl","x":"1","y":2},{"kind":"star","x":300,"y":500}])");
    EXPECT_EQ(decorations->savedCount(), 2);
    decorations->setOn(true);
    EXPECT_EQ(decorations->count(), 2);
    decorations->add(Decoration::bells);
    const std::vector<SavedDecoration> saved = stored();
    ASSERT_EQ(saved.size(), 3U);
    EXPECT_EQ(saved[0].kind, "owl");
    EXPECT_EQ(saved[1].kind, "star");
}

TEST_F(DecorationsTest, anUnreadableListShowsNothingAndIsKeptUntilTheNextAdd)
{
    // This is valid JSON, but an object where a list is expected. Turning on and off and
    // relaunching must leave the bytes as they are; the next add replaces them with a list of one.
    const QByteArray broken = R"({"kind":"owl","x":1,"y":2})";
    defaults.setData(DecorationStore::key, broken);
    EXPECT_EQ(decorations->savedCount(), 0);
    decorations->setOn(true);
    EXPECT_EQ(decorations->count(), 0);
    decorations->setOn(false);
    launch().setOn(true);
    EXPECT_EQ(defaults.data(DecorationStore::key), broken);
    decorations->add(Decoration::bells);
    EXPECT_EQ(stored().size(), 1U);
}

// Two gifts, the front one to the right of the back one, their canvases overlapping.
class HoverTest : public DecorationsTest {
protected:
    // The base SetUp() is not needed, as launch() makes the controller here. The list has to be
    // stored before setOn(true) restores it, and the later record is the one in front.
    void SetUp() override
    {
        store({record("gift", 500, 500), record("gift", 550, 500)});
        launch().setOn(true);
    }
    const Decorations::Placed* hovered() const { return decorations->hovered(); }
    void hoverAt(QPointF at)
    {
        pointAt(at);
        decorations->updateHover();
    }
};

TEST_F(HoverTest, thePointerReachesThroughAClearCornerToTheDecorationBehind)
{
    hoverAt({550, 500});
    EXPECT_EQ(hovered(), &placed(1));
    // Hover and mouse handling go together: the hovered panel accepts the mouse and ignores it
    // again once the hover leaves.
    EXPECT_FALSE(placed(1).panel->ignoresMouse());
    EXPECT_TRUE(placed(1).view->hovered());
    // Once hovered it keeps the pointer anywhere in its frame, clear corner or not.
    hoverAt({501, 500});
    EXPECT_EQ(hovered(), &placed(1));

    hoverAt({900, 900});
    EXPECT_EQ(hovered(), nullptr);
    EXPECT_TRUE(placed(1).panel->ignoresMouse());
    EXPECT_FALSE(placed(1).view->hovered());
    // The front canvas's clear margin: the back gift is drawn there.
    hoverAt({501, 500});
    EXPECT_EQ(hovered(), &placed(0));
}

TEST_F(HoverTest, aWindowOverThePointerKeepsTheDecorationFromTheHoverUnlessItIsClear)
{
    ListedWindow& window = windowOver({520, 450, 200, 200});
    hoverAt({560, 500});
    EXPECT_EQ(hovered(), nullptr);
    window.opacity = 0.05;
    hoverAt({561, 500});
    EXPECT_EQ(hovered(), &placed(1));
    window.opacity = 1;
    window.layer = windowLevel::dock;
    // The pointer leaves first because a hovered decoration keeps the pointer within its frame;
    // without this step the last check could pass on the old hover alone.
    hoverAt({900, 900});
    hoverAt({560, 500});
    EXPECT_EQ(hovered(), &placed(1)) << "a dock covers no decoration";
}

TEST_F(HoverTest, theHoverStaysWhileADecorationIsDraggedAndGoesWithARemovedOne)
{
    hoverAt({550, 500});
    placed(1).view->mouseDown({52, 50}, {550, 500});
    hoverAt({900, 900});
    EXPECT_EQ(hovered(), &placed(1));
    // The pointer is still at (900, 900), off both gifts, so ending the press clears the hover
    // without a call to updateHover().
    placed(1).view->mouseUp({52, 50});
    EXPECT_EQ(hovered(), nullptr) << "the end of the press decides anew";

    hoverAt({550, 500});
    placed(1).view->takeDown();
    EXPECT_EQ(hovered(), nullptr);
    EXPECT_EQ(events.events.back().properties.value("how"), "menu");
}

TEST_F(HoverTest, pressingADecorationBringsItToTheEndOfTheListThatTheNextSaveKeeps)
{
    const Decorations::Placed* back = &placed(0);
    hoverAt({501, 500});
    back->view->mouseDown({49, 50}, {501, 500});
    back->view->mouseUp({49, 50});
    EXPECT_EQ(&placed(1), back);
    // The press changes the order in memory only, so the stored list still ends with 550. Moving
    // the other gift then writes the new order, in which 500 is last.
    EXPECT_EQ(stored()[1].x, 550) << "saved by a press";
    placed(0).view->moved();
    EXPECT_EQ(stored()[1].x, 500);
}

TEST_F(DecorationsTest, aDecorationOverTheDockStandsInFrontOfTheWindows)
{
    store({record("gift", 400, 40)});
    decorations->setOn(true);
    ASSERT_EQ(placed(0).panel->place(), FigurePlace::overDock);
    // The window covers x 300 to 600 and y 0 to 300, the pointer included. The gift can still be
    // hovered because its centre at y 40, within the 60 point dock band, gave it the overDock
    // place.
    windowOver({300, 0, 300, 300});
    pointAt({400, 40});
    decorations->updateHover();
    EXPECT_EQ(decorations->hovered(), &placed(0));
}

TEST_F(DecorationsTest, aDropOffEveryScreenComesBack30PointsInsideAndTurnsAreReportedInWholeDegrees)
{
    decorations->setOn(true);
    decorations->add(Decoration::candle);
    const Decorations::Placed& candle = placed(0);
    // The centre is now (-262, 268), off the screen. x is brought to 30 and y is kept, and unlike
    // a restore, a drop saves the corrected place.
    candle.panel->setFrame(QRectF(-300, 200, 76, 136));
    candle.view->moved();
    EXPECT_EQ(candle.panel->frame().center(), QPointF(30, 268));
    EXPECT_EQ(stored()[0].x, 30);

    candle.panel->setFrame(QRectF(1870, 200, 76, 136)); // partly off the screen, its centre on it
    candle.view->moved();
    EXPECT_EQ(candle.panel->frame().center(), QPointF(1908, 268));

    // Halves round away from zero in both directions. turnTo() takes radians, and the event is
    // read after the press on the turn grip has ended.
    for (const auto& [degrees, reported] : {std::pair{45.5, 46}, {-45.5, -46}}) {
        candle.view->mouseDown(candle.view->gripPosition(GripSide::turn), {0, 0});
        candle.view->turnTo(degrees * std::numbers::pi / 180);
        candle.view->mouseUp({-100, -100});
        EXPECT_EQ(events.events.back().name, "decoration rotated");
        EXPECT_EQ(events.events.back().properties.value("angle"), reported);
    }
}

TEST_F(DecorationsTest, afterTheScreensChangeDecorationsSettleWhereTheirSpotsSay)
{
    DecorationScreens two = screens;
    two.push_back({{{1920, 0, 1280, 1024}, {1920, 0, 1280, 1024}}, QString("side"), 1});
    screens = two;
    SavedDecoration onSide = record("gift", 2400, 500);
    onSide.screen = "side";
    onSide.dx = 480;
    onSide.dy = -524;
    store({onSide});
    decorations->setOn(true);
    const Decorations::Placed& gift = placed(0);
    EXPECT_EQ(gift.panel->frame().center(), QPointF(2400, 500));

    // The controller gets the screens from a callback that returns this member, so changing it is
    // enough before settle(). x 2400 is past the main screen's right edge and becomes 1920 - 30 =
    // 1890, while the spot stays as it was.
    screens.pop_back();
    decorations->settle();
    EXPECT_EQ(gift.panel->frame().center(), QPointF(1890, 500));
    EXPECT_EQ(gift.spot.screen, "side");

    // The side screen comes back to the left of the main one.
    screens.push_back({{{-1280, 100, 1280, 1024}, {}}, QString("side"), 1});
    // The same offsets now count from the corner (-1280, 1124), which puts the centre at (-800,
    // 600).
    decorations->settle();
    EXPECT_EQ(gift.panel->frame().center(), QPointF(-1280 + 480, 1124 - 524));
}

// The screens may change while the machine sleeps or its displays are off: 1.5 s after a wake
// of either the decorations stand where their spots say.
TEST_F(DecorationsTest, afterAWakeDecorationsSettleWhereTheirSpotsSay)
{
    const DecorationScreen side{{{1920, 0, 1280, 1024}, {1920, 0, 1280, 1024}}, QString("side"), 1};
    screens.push_back(side);
    SavedDecoration onSide = record("gift", 2400, 500);
    onSide.screen = "side";
    onSide.dx = 480;
    onSide.dy = -524;
    store({onSide});
    decorations->setOn(true);
    const Decorations::Placed& gift = placed(0);

    struct Row {
        const char* what;
        bool sideScreen; // the side screen is there when the machine wakes
        std::function<void()> wake;
        QPointF centre;
    };
    // The order matters: the first row leaves the gift at 1890 and the second has to bring it back
    // to 2400.
    const std::vector<Row> rows{
        {"the machine woke without its side screen", false, [this] { screen.wake(); }, {1890, 500}},
        {"the displays woke with it again", true, [this] { screen.wakeDisplays(); }, {2400, 500}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QPointF before = gift.panel->frame().center();
        screens.resize(1);
        if (row.sideScreen)
            screens.push_back(side);
        row.wake();
        // With a delay of 1.5 s, the two steps look at 1.4 s, when the gift must not have moved
        // yet, and at 1.6 s, when it must have settled.
        clock.advance(Decorations::settleDelay - 0.1);
        EXPECT_EQ(gift.panel->frame().center(), before) << "settled before the screens settle";
        clock.advance(0.2);
        EXPECT_EQ(gift.panel->frame().center(), row.centre);
    }
}

} // namespace
} // namespace nivola::decorations
