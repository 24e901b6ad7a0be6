/*
 * Builds whole game scenes in a fixture world and checks them by what a player would see, hear or
 * press. A test sets the match's state directly or sends clicks, then calls refreshHUD, show,
 * advance or update and reads back texts, positions and flags, or the pixels of a rendered
 * picture. The world records the sounds played and the usage reported, and holds the defaults and
 * a clock moved by hand. Frame time comes in through update's stamps, and the first one only sets
 * the start. Online tests hand the scene a FakeLink and read the orders and steps it received.
 */
#include "game/game_scene.h"

#include "game/game_button.h"
#include "game/game_cards.h"
#include "game/game_hud.h"
#include "game/game_lanes.h"
#include "game/health_bar.h"
#include "game/scene/scene_renderer.h"
#include "game/unit_node.h"
#include "kit/tinted_icon.h"

#include "game/layer.h"
#include "game_scene_fixture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

namespace nivola::game {
namespace {

using namespace Qt::StringLiterals;

class GameSceneTest : public testing::Test {
protected:
    // A scene past its difficulty menu, its first frame taken.
    std::unique_ptr<GameScene> playing(double width = 1440)
    {
        auto scene = world.scene(width);
        scene->chooseDifficulty(GameDifficulty::harder);
        // Spends the first stamp here, so that a test's next update(0.02) moves the match by 0.02
        // s instead of only setting the start.
        scene->update(0);
        return scene;
    }

    // Lives as long as the test itself, so it outlasts the scenes, which are locals of the test
    // body. Scenes made from one world share its defaults, sounds and usage, so a test that needs
    // a clean start makes a world of its own.
    GameSceneWorld world;
};

// Every label in a subtree, for finding a text that was floated or shown.
void labels(const Node& node, std::vector<const LabelNode*>& found)
{
    // Goes on into a label's own children as well, so nested labels are found. The parent comes
    // before its children, and found is only added to, so a caller starts with an empty list.
    if (const auto* label = dynamic_cast<const LabelNode*>(&node))
        found.push_back(label);
    for (const auto& child : node.children())
        labels(*child, found);
}

const LabelNode* labelWith(const Node& root, const QString& text)
{
    std::vector<const LabelNode*> found;
    labels(root, found);
    for (const LabelNode* label : found) {
        // The whole text must match, not a part of it. The first hit in tree order wins, and the
        // node still belongs to the tree, so the pointer is good only until that subtree is
        // removed.
        if (label->text() == text)
            return label;
    }
    return nullptr;
}

TEST_F(GameSceneTest, LaysTheLaneAndBarsOutForTheWidth)
{
    struct Case {
        double width;
        double lane;
    };
    // The lane is the width less 300 but not under 200: 1800 gives 1500 and 1440 gives 1140, while
    // 400 would leave 100 and gets 200.
    for (const Case c : {Case{400, 200}, Case{1800, 1500}, Case{1440, 1140}}) {
        auto scene = world.scene(c.width);
        EXPECT_DOUBLE_EQ(scene->match().length, c.lane) << c.width;
        // Before the igloos have pictures the bars stand at fixed places.
        for (const GameSide side : allSides) {
            // An empty picture and a zero size put the igloos in the state they have before
            // loading, and layout then falls back to a margin of 21. The right bar is 184 wide, so
            // it starts at the width less 21 and 184, which is the 205 below.
            scene->lanes().igloo(side)->setPicture({});
            scene->lanes().igloo(side)->setSize({0, 0});
        }
        scene->layout();
        EXPECT_DOUBLE_EQ(scene->lanes().health(GameSide::santa)->position().x(), 21);
        EXPECT_DOUBLE_EQ(scene->lanes().health(GameSide::krampus)->position().x(), c.width - 205);
        EXPECT_DOUBLE_EQ(scene->closeButton()->position().x(), c.width - 22);
    }

    auto scene = world.scene(1440);
    // A unit stands on the lane while the width changes, so the resizes are tried on a match under
    // way rather than an empty one.
    scene->match().spawn(UnitKind::melee, GameSide::santa);
    scene->resize({1440.4 + 0.0, GameScene::height});
    EXPECT_DOUBLE_EQ(scene->match().length, 1140) << "under half a point the lane stays";
    // A real change of 300 points goes through to the match: 1740 less 300 is 1440.
    scene->resize({1740, GameScene::height});
    EXPECT_DOUBLE_EQ(scene->match().length, 1440);
}

TEST_F(GameSceneTest, BarsFollowTheIglooWidth)
{
    auto scene = world.scene(1440);
    const double w = scene->lanes().igloo(GameSide::santa)->size().width();
    // A zero width would mean the picture did not load and the bars stood at their fixed places,
    // which the formula below does not describe.
    ASSERT_GT(w, 0);
    // The margin centres on the igloo and grows by half a point for each point of its width: an
    // igloo 190 wide gives 86 / 2 - 22 = 21. The right bar keeps the same margin from the right
    // edge.
    const double g = (w - 104) / 2 - 22;
    EXPECT_DOUBLE_EQ(scene->lanes().health(GameSide::santa)->position().x(), g);
    EXPECT_DOUBLE_EQ(scene->lanes().health(GameSide::krampus)->position().x(), 1440 - g - 184);
    EXPECT_DOUBLE_EQ(scene->lanes().health(GameSide::santa)->position().y(), 192);
}

TEST_F(GameSceneTest, RefreshesGoldSpecialAndEvolveFromTheArmy)
{
    auto scene = playing();
    GameArmy& army = scene->match().army(GameSide::santa);

    // Gold is shown rounded down, so the player is not told of a coin that cannot be spent yet.
    army.gold = 49.9;
    scene->refreshHUD();
    EXPECT_EQ(scene->hud().gold()->text(), u"49"_s);

    struct Wait {
        double wait;
        QString title;
        bool enabled;
    };
    // The wait is rounded up to whole seconds: 59.3 reads as a full minute and 0.2 still as one
    // second. The clock text can therefore not reach 0:00 while the button is still disabled.
    for (const Wait& w : {Wait{59.3, u"1:00"_s, false}, Wait{0.2, u"0:01"_s, false}, Wait{0, u"Special"_s, true}}) {
        army.specialWait = w.wait;
        scene->refreshHUD();
        EXPECT_EQ(scene->hud().specialButton()->title()->text(), w.title) << w.wait;
        EXPECT_EQ(scene->hud().specialButton()->enabled(), w.enabled) << w.wait;
        EXPECT_EQ(scene->hud().specialButton()->lit(), w.enabled) << w.wait;
    }

    GameButton& evolve = *scene->hud().evolveButton();
    // Half of the 2800 that the first evolving needs, so the fill bar stands at half its width and
    // the title is raised by 3 to make room for it. At 2800 the bar goes and the button lights up.
    army.xp = 1400;
    scene->refreshHUD();
    EXPECT_EQ(evolve.title()->text(), u"Snow Age"_s);
    EXPECT_DOUBLE_EQ(evolve.fill()->xScale(), 0.5);
    EXPECT_FALSE(evolve.fill()->hidden());
    EXPECT_DOUBLE_EQ(evolve.titleRaise(), 3);
    army.xp = 2800;
    scene->refreshHUD();
    EXPECT_EQ(evolve.title()->text(), u"Evolve!"_s);
    EXPECT_TRUE(evolve.lit());
    EXPECT_TRUE(evolve.fill()->hidden());
    // Age 4 is the last one. However much experience there is, the button then shows the age's
    // name, unlit and without a bar, as there is nothing to evolve into.
    army.age = 4;
    army.xp = 1e6;
    scene->refreshHUD();
    EXPECT_EQ(evolve.title()->text(), u"Magic Age"_s);
    EXPECT_FALSE(evolve.lit());
    EXPECT_TRUE(evolve.fill()->hidden());
}

TEST_F(GameSceneTest, UnitButtonsFollowGoldAndQueue)
{
    auto scene = playing();
    GameArmy& army = scene->match().army(GameSide::santa);
    const int melee = UnitStats::lookup(UnitKind::melee, 0).cost;
    // Exactly the price, to pin the edge: the button must compare with "at least", not "more
    // than".
    army.gold = melee;
    scene->refreshHUD();
    EXPECT_EQ(scene->hud().unitButtons()[0]->title()->text(), QString::number(melee));
    EXPECT_TRUE(scene->hud().unitButtons()[0]->enabled()) << "a cost equal to the gold";

    army.gold = 1e5;
    // Five waiting units fill the queue, so the buttons go dim although the gold would pay for any
    // of them. Only the front unit trains: half its time is left, so its mark is half filled and
    // the next one's is empty.
    army.queue.assign(5, UnitKind::melee);
    army.training = UnitStats::lookup(UnitKind::melee, 0).train / 2;
    scene->refreshHUD();
    for (const GameButton* button : scene->hud().unitButtons())
        EXPECT_FALSE(button->enabled());
    ASSERT_EQ(scene->hud().queue()->children().size(), 5U);
    const Node& firstMark = *scene->hud().queue()->children().front();
    EXPECT_DOUBLE_EQ(firstMark.children().front()->xScale(), 0.5);
    EXPECT_DOUBLE_EQ(scene->hud().queue()->children()[1]->children().front()->xScale(), 0);
}

TEST_F(GameSceneTest, PickerSeatRowsReadTurretPlusPriceAndDash)
{
    auto scene = playing();
    GameArmy& army = scene->match().army(GameSide::santa);
    // Two bought seats, one turret and four seats in all put each seat in a different state: seat
    // 0 sells, seat 1 is bought and empty, seat 2 is the next to buy, and seat 3 shows a dash
    // because seat 2 comes first.
    army.slots = 2;
    // The turret is of age 0 while the army is in age 2, so a sale priced by the army's age would
    // show up as a wrong number.
    army.turrets[0] = GameTurret{TurretKind::light, 0};
    army.age = 2;
    army.gold = 1e5;
    scene->togglePicker();
    scene->refreshHUD();
    const auto& seats = scene->hud().slotButtons();
    EXPECT_EQ(seats[0]->title()->text(), u"+"_s + QString::number(turretStats(TurretKind::light, 0).cost / 2))
        << "the turret's own age prices the sale";
    EXPECT_EQ(seats[0]->note()->text(), u"Sell"_s);
    EXPECT_EQ(seats[1]->title()->text(), QString());
    EXPECT_FALSE(seats[1]->enabled());
    EXPECT_EQ(seats[2]->title()->text(), QString::number(slotCost(2, 2)));
    EXPECT_TRUE(seats[2]->enabled());
    EXPECT_EQ(seats[3]->title()->text(), u"—"_s);
    EXPECT_EQ(scene->hud().turretButton()->title()->text(), u"1/2"_s);
    EXPECT_TRUE(scene->hud().turretButton()->lit());
}

TEST_F(GameSceneTest, MenuGlowsTheStoredChoice)
{
    struct Case {
        std::function<void(Defaults&)> store;
        std::array<bool, 3> lit;
    };
    // Nothing stored and a value of the wrong type both fall back to the first button. A number is
    // taken as it is: 2 lights the third button, and 3 matches no button, so none glows.
    const std::vector<Case> cases{
        {[](Defaults&) {}, {true, false, false}},
        {[](Defaults& d) { d.setText(u"gameDifficulty"_s, u"hard"_s); }, {true, false, false}},
        {[](Defaults& d) { d.setInteger(u"gameDifficulty"_s, 2); }, {false, false, true}},
        {[](Defaults& d) { d.setInteger(u"gameDifficulty"_s, 3); }, {false, false, false}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        GameSceneWorld fresh;
        // The default must be in place before the scene is made, because the menu is already open
        // and lit when the scene comes back. A fresh world for each case keeps one stored choice
        // from reaching the next.
        cases[i].store(fresh.defaults);
        auto scene = fresh.scene();
        ASSERT_TRUE(scene->cards().asking());
        ASSERT_EQ(scene->cards().askButtons().size(), 3U);
        for (std::size_t b = 0; b < 3; ++b)
            EXPECT_EQ(scene->cards().askButtons()[b]->lit(), cases[i].lit[b]) << "case " << i << " button " << b;
    }
}

TEST_F(GameSceneTest, EachChoiceStoresMakesItsBrainAndReports)
{
    // The world is shared by the three rounds, so the usage names pile up to three, one for each
    // choice. The stored number is the enum's own value, which the menu reads back the next time.
    for (const GameDifficulty d : allDifficulties) {
        auto scene = world.scene();
        scene->chooseDifficulty(d);
        EXPECT_EQ(world.defaults.integer(u"gameDifficulty"_s), qint64(d));
        EXPECT_EQ(world.usage.names.back(), u"play game"_s);
        EXPECT_EQ(world.usage.last.value(u"mode"_s), u"computer"_s);
        EXPECT_EQ(scene->brain().easy, d == GameDifficulty::normal);
        // The computer waits at least 1.6 s at the normal level and 0.8 s at the other two.
        EXPECT_DOUBLE_EQ(scene->brain().pause.lower, d == GameDifficulty::normal ? 1.6 : 0.8);
        EXPECT_EQ(scene->match().difficulty, d);
        EXPECT_FALSE(scene->cards().asking());
    }
    EXPECT_EQ(world.usage.names.size(), 3U);
}

TEST_F(GameSceneTest, FramesTakeTimeCapTheStepAndIgnoreEqualStamps)
{
    auto scene = world.scene();
    scene->chooseDifficulty(GameDifficulty::harder);
    scene->update(5);
    EXPECT_DOUBLE_EQ(scene->match().time, 0) << "the first frame only takes the time";
    // A whole second has passed since stamp 5, but one frame moves the match by 0.05 s at most, so
    // a stall does not make the units jump.
    scene->update(6);
    EXPECT_DOUBLE_EQ(scene->match().time, 0.05);

    // 77.5 sits half a coin from the next number, so the little income of a 0.01 s frame cannot
    // turn the expected 77 into 78.
    scene->match().army(GameSide::santa).gold = 77.5;
    scene->update(6);
    EXPECT_NE(scene->hud().gold()->text(), u"77"_s) << "an equal stamp refreshes nothing";
    scene->update(6.01);
    EXPECT_EQ(scene->hud().gold()->text(), u"77"_s);
}

TEST_F(GameSceneTest, APanelStopsTheMatchWhileEventsStillShow)
{
    auto scene = world.scene();
    scene->update(0);
    ASSERT_TRUE(scene->cards().asking());
    scene->match().spawn(UnitKind::melee, GameSide::krampus);
    scene->match().army(GameSide::krampus).training = 0;
    scene->match().end(GameSide::santa); // records an event while the menu asks
    // Without a winner the match counts as running again, so the open menu is what holds the time
    // at 0. The event that end recorded stays queued, and the next frame must still play its
    // sound.
    scene->match().winner.reset();
    scene->update(0.02);
    EXPECT_DOUBLE_EQ(scene->match().time, 0);
    EXPECT_TRUE(world.sounds.heard(u"victory"_s));
}

TEST_F(GameSceneTest, StacksNeighbourBarsAndDrawsForwardUnitsInFront)
{
    auto scene = playing();
    GameMatch& match = scene->match();
    std::vector<std::shared_ptr<GameUnit>> made;
    for (const double x : {100.0, 90.0, 80.0}) {
        auto unit = std::make_shared<GameUnit>();
        // The scene keeps its nodes by unit id, so each unit made by hand needs one of its own
        // from the match's counter.
        unit->id = match.nextID++;
        unit->x = x;
        unit->stats = UnitStats::lookup(UnitKind::melee, 0);
        unit->hp = unit->stats.hp;
        match.units.push_back(unit);
        made.push_back(unit);
        GameEvent event;
        event.kind = GameEvent::Kind::spawned;
        event.unit = unit;
        // Shown directly instead of through a frame, so each unit gets its node while its place on
        // the lane stays exactly as set.
        scene->show(event);
    }
    scene->lanes().stackUnits(scene->match());
    std::vector<double> lifts;
    lifts.reserve(made.size());
    for (const auto& unit : made)
        lifts.push_back(scene->lanes().units().at(unit->id)->barLift());
    // The units stand 10 apart, close enough for their bars to overlap. The second is lifted by 7
    // to clear the first, and the third can go back to 0 because it is 20 from the first.
    EXPECT_EQ(lifts, (std::vector<double>{0, 7, 0}));
    EXPECT_GT(scene->lanes().units().at(made[0]->id)->zPosition(), scene->lanes().units().at(made[1]->id)->zPosition());
}

TEST_F(GameSceneTest, DropsComeInFromTheirOwnEnd)
{
    auto scene = playing();
    for (const GameSide side : allSides) {
        GameDrop drop;
        // Gives the ids 40 and 41, by which the two nodes are looked up below.
        drop.id = 40 + int(side);
        drop.side = side;
        drop.x = 500;
        drop.fall = 0.55;
        scene->match().drops.push_back(drop);
        GameEvent event;
        event.kind = GameEvent::Kind::drop;
        event.drop = drop;
        scene->show(event);
    }
    scene->update(0.001);
    const QPointF santa = scene->lanes().drops().at(40)->position();
    const QPointF krampus = scene->lanes().drops().at(41)->position();
    // A frame's step moves the fall on a little; the start is 220 pt behind and 30 pt above.
    EXPECT_NEAR(santa.x(), 650 - 220, 3);
    EXPECT_NEAR(krampus.x(), 650 + 220, 3);
    EXPECT_NEAR(santa.y(), GameScene::height + 30, 3);
}

TEST_F(GameSceneTest, EventDisplayFloatsGoldPicksTheSpecialSoundAndReplacesQuakes)
{
    auto scene = playing();
    auto unit = std::make_shared<GameUnit>();
    unit->id = 99;
    unit->side = GameSide::krampus;
    unit->kind = UnitKind::melee;
    unit->stats = UnitStats::lookup(UnitKind::melee, 0);
    unit->x = 300;
    GameEvent spawned;
    spawned.kind = GameEvent::Kind::spawned;
    spawned.unit = unit;
    scene->show(spawned);
    // The same unit in a second event: its node from the spawned event must exist, as the reward
    // floats up from there.
    GameEvent died = spawned;
    died.kind = GameEvent::Kind::died;
    scene->show(died);
    const LabelNode* reward = labelWith(*scene->lanes().world(), u"+20"_s);
    ASSERT_TRUE(reward) << "a melee of cost 15 earns 20";
    // The label's origin is taken through its parents' transforms, so the height checked is the
    // one in the scene and not the one relative to its parent.
    EXPECT_NEAR(reward->sceneTransform().map(QPointF()).y(), 64, 0.5);
    EXPECT_TRUE(world.sounds.heard(u"coin"_s));

    world.sounds.played.clear();
    // The first death removed the node, so a repeated event finds none and must stay silent.
    scene->show(died);
    EXPECT_TRUE(world.sounds.played.isEmpty()) << "a unit without a node shows nothing";

    // Ages count from 0 and the sound names from 1, so age 3 plays special_4.
    scene->match().army(GameSide::santa).age = 3;
    GameEvent special;
    special.kind = GameEvent::Kind::special;
    scene->show(special);
    EXPECT_EQ(world.sounds.played.last(), u"special_4"_s);
    scene->advance(0.05);
    scene->show(special);
    EXPECT_TRUE(scene->lanes().world()->hasAction(u"quake"_s));
    // A quake lasts 5 steps of 0.1 s. By now 0.49 s have passed since the second began but 0.54 s
    // since the first, so only a restarted quake can still be running.
    scene->advance(5 * 0.1 - 0.01);
    EXPECT_TRUE(scene->lanes().world()->hasAction(u"quake"_s)) << "the second quake replaced the first";
}

TEST_F(GameSceneTest, ClickablesFollowTheState)
{
    auto scene = world.scene();
    auto list = scene->clickables();
    EXPECT_EQ(list.size(), 3U + 3U) << "the menu, close, mute and hide";
    // Taken once and used again after the menu has gone, to show the same point change from dead
    // to live.
    const QPointF unitButton = centre(*scene->hud().unitButtons()[0]);
    EXPECT_FALSE(scene->mouseDown(unitButton)) << "the menu keeps the HUD from clicks";
    EXPECT_TRUE(scene->mouseDown(centre(*scene->muteButton())));
    EXPECT_TRUE(scene->sounds().muted());

    scene->chooseDifficulty(GameDifficulty::normal);
    GameArmy& army = scene->match().army(GameSide::santa);
    list = scene->clickables();
    EXPECT_EQ(std::count(list.begin(), list.end(), scene->hud().evolveButton()), 0) << "no evolving yet";
    // Enough for the first evolving. Only then does the button join the list, with no need for a
    // refresh in between.
    army.xp = 2800;
    list = scene->clickables();
    EXPECT_EQ(std::count(list.begin(), list.end(), scene->hud().evolveButton()), 1);

    // A dimmed button still keeps clicks off the desktop.
    army.gold = 0;
    // Enabled is worked out during a refresh, so the change of gold shows on the button only after
    // this call.
    scene->refreshHUD();
    EXPECT_FALSE(scene->hud().unitButtons()[0]->enabled());
    EXPECT_TRUE(scene->isInteractive(unitButton));
    EXPECT_FALSE(scene->hover(unitButton));
    // A point over the open lane, where a click may pass through to what lies behind the scene.
    EXPECT_FALSE(scene->isInteractive({720, 40}));
    EXPECT_TRUE(scene->hover(centre(*scene->closeButton())));
    EXPECT_TRUE(scene->closeButton()->hovered());
    // No point means that the pointer has left the scene, which must also take the glow off the
    // button hovered last.
    EXPECT_FALSE(scene->hover(std::nullopt));
    EXPECT_FALSE(scene->closeButton()->hovered());
}

TEST_F(GameSceneTest, OrdersAnswerWithTheButtonOrTheRefusal)
{
    auto scene = playing();
    GameArmy& army = scene->match().army(GameSide::santa);
    // Less than the 15 a melee unit costs.
    army.gold = 5;
    world.sounds.played.clear();
    scene->orderUnit(UnitKind::melee);
    EXPECT_EQ(world.sounds.played.last(), u"not_enough_gold"_s);
    EXPECT_TRUE(scene->hud().gold()->hasActions()) << "the gold shakes";

    army.gold = 1000;
    world.clock.advance(1); // past the sounds' repeat guard
    scene->orderUnit(UnitKind::melee);
    EXPECT_EQ(world.sounds.played.last(), u"button"_s);
    EXPECT_EQ(army.queue.size(), 1U);

    // Seats beyond the bought ones buy the next only; an empty bought seat does nothing.
    scene->pressSeat(3);
    EXPECT_EQ(army.slots, 2);
    const double gold = army.gold;
    scene->pressSeat(1);
    EXPECT_DOUBLE_EQ(army.gold, gold);

    // Both bought seats are taken and the other two are not for building yet. The refusal uses the
    // same sound as a lack of gold.
    army.turrets = {GameTurret{}, GameTurret{}, std::nullopt, std::nullopt};
    world.clock.advance(1);
    scene->buildTurret(TurretKind::light);
    EXPECT_EQ(world.sounds.played.last(), u"not_enough_gold"_s) << "every bought seat is full";
}

TEST_F(GameSceneTest, AGuestsOrdersGoThroughTheLink)
{
    // Declared before the scene so that it is destroyed after it: the scene clears the link's
    // pointer to itself when it goes, as the last lines check.
    FakeLink link;
    link.linkRole = MatchLink::Role::guest;
    auto scene = world.scene(1440, &link);
    EXPECT_EQ(link.scene, scene.get());
    scene->startMatch(GameDifficulty::harder);
    link.takes = false;
    scene->orderUnit(UnitKind::heavy);
    ASSERT_EQ(link.orders.size(), 1U);
    EXPECT_EQ(link.orders[0].unit, UnitKind::heavy);
    EXPECT_EQ(world.sounds.played.last(), u"not_enough_gold"_s);
    // A guest's order is only passed on. Its own match must not queue the unit, whether the link
    // takes the order or refuses it as here.
    EXPECT_TRUE(scene->match().army(GameSide::santa).queue.empty());
    scene.reset();
    EXPECT_EQ(link.scene, nullptr);
}

TEST_F(GameSceneTest, MuteSwapsTheSpeakerAndPausesTheMusic)
{
    auto scene = playing();
    scene->sounds().startMusic();
    // The cache key changes with the image, so comparing keys tells that the picture was swapped
    // without looking at pixels.
    const qint64 before = scene->muteButton()->icon()->picture().cacheKey();
    scene->toggleMute();
    EXPECT_TRUE(scene->sounds().muted());
    EXPECT_NE(scene->muteButton()->icon()->picture().cacheKey(), before);
    EXPECT_TRUE(world.sounds.paused.contains(u"music_battle"_s));
    EXPECT_TRUE(world.defaults.boolean(u"gameMuted"_s).value_or(false));
    GameSceneWorld again;
    // Stored before the scene is made, since it picks its speaker picture as it is built.
    again.defaults.setBoolean(u"gameMuted"_s, true);
    auto muted = again.scene();
    EXPECT_EQ(muted->muteButton()->icon()->picture(), *tintedIcon(u"speaker.slash.fill"_s, Qt::white, 13, 2))
        << "a muted game starts with the slashed speaker";
}

TEST_F(GameSceneTest, NoticesKeepTheirWidthAndButtonInside)
{
    auto scene = world.scene();
    // The short text must be held at the least width of 300, and the long one must push the plate
    // wider. After the loop the long notice is still up for the check below.
    for (const QString& text : {u"Hi"_s, QString(80, u'W')}) {
        scene->showNotice(text, u"Close"_s);
        const Node& notice = *scene->cards().asking();
        const QRectF back = dynamic_cast<const ShapeNode&>(*notice.children().front()).path().boundingRect();
        EXPECT_GE(back.width(), 300);
        const GameButton& button = *scene->cards().askButtons().front();
        // A button's position is its centre, so half its width is added to get its right edge,
        // which stays 13 inside the plate at either width.
        EXPECT_DOUBLE_EQ(back.right() - (button.position().x() + button.size().width() / 2), 13);
        EXPECT_EQ(scene->cards().holdLabel()->text(), text);
    }
    EXPECT_GT(scene->cards().asking()->children().front()->contentRect().width(), 300);
    bool closed = false;
    scene->onClose = [&] { closed = true; };
    scene->mouseDown(centre(*scene->cards().askButtons().front()));
    EXPECT_TRUE(closed);
}

TEST_F(GameSceneTest, FinishCardsAgainstTheComputerAndOnline)
{
    auto scene = playing();
    scene->showFinish(true);
    ASSERT_EQ(scene->cards().finishButtons().size(), 2U);
    EXPECT_TRUE(labelWith(*scene->cards().finish(), u"You won!"_s));
    EXPECT_EQ(scene->cards().finishButtons()[0]->title()->text(), u"Play again"_s);

    FakeLink link;
    // The opponent is gone, so there is nobody to play again with. One button is left, and it
    // moves to the middle at x 0.
    link.isDeserted = true;
    auto online = world.scene(1440, &link);
    online->startMatch(GameDifficulty::harder);
    online->showFinish(true);
    ASSERT_EQ(online->cards().finishButtons().size(), 1U);
    EXPECT_DOUBLE_EQ(online->cards().finishButtons()[0]->position().x(), 0);
    EXPECT_TRUE(labelWith(*online->cards().finish(), u"Robin left the game"_s));
    EXPECT_TRUE(online->hideButton()->hidden());
    // The finish card takes the clicks.
    auto list = online->clickables();
    EXPECT_EQ(list.front(), online->cards().finishButtons()[0]);
}

TEST_F(GameSceneTest, TheBlockedCardShowsAtOnceButNeverOverTheFinishCard)
{
    auto offline = playing();
    offline->showBlocked();
    EXPECT_FALSE(offline->cards().finish()) << "only an online match blocks";

    FakeLink link;
    auto online = world.scene(1440, &link);
    online->startMatch(GameDifficulty::harder);
    // Opened first so that the blocked card has something to close; the picker must not stay over
    // it.
    online->togglePicker();
    online->showBlocked();
    ASSERT_TRUE(online->cards().finish());
    EXPECT_TRUE(labelWith(*online->cards().finish(), u"You blocked Robin"_s));
    EXPECT_TRUE(labelWith(*online->cards().finish(), u"This match doesn't count. You won't be paired again."_s));
    // Read before any frame has run, so a card that faded in would not be at 1 yet.
    EXPECT_DOUBLE_EQ(online->cards().finish()->alpha(), 1) << "no fade";
    EXPECT_TRUE(online->hud().picker()->hidden());
    ASSERT_EQ(online->cards().finishButtons().size(), 1U);
    EXPECT_EQ(online->cards().finishButtons()[0]->position(), QPointF(0, -36));

    auto finished = world.scene(1440, &link);
    finished->showFinish(true);
    Node* card = finished->cards().finish();
    // The match was already decided, so its card stays. Comparing the pointers shows that it was
    // not rebuilt either.
    finished->showBlocked();
    EXPECT_EQ(finished->cards().finish(), card);
}

TEST_F(GameSceneTest, OnlineNoticesNameTagsAndTheSearchClock)
{
    FakeLink link;
    link.linkKind = MatchLink::Kind::stranger;
    link.other.name.clear();
    // The search time counts from here by the world's clock, not by frames, so it is set before
    // the scene writes its first text.
    link.openedAt = world.clock.now();
    auto scene = world.scene(1440, &link);
    EXPECT_EQ(scene->cards().holdLabel()->text(), searchText(0));
    EXPECT_TRUE(scene->nameTags().empty());
    scene->update(0);
    world.clock.advance(7.5);
    // The frame adds only 0.02 s, yet the label must show 7: the 7.5 s of the clock rounded down.
    scene->update(0.02);
    EXPECT_EQ(scene->cards().holdLabel()->text(), searchText(7));
    EXPECT_EQ(link.steps, 0) << "the notice holds the match";

    // Markup in a player's name must reach the label unchanged, as the other side chooses that
    // text.
    link.other.name = u"<b>Sam</b>"_s;
    scene->showFoundPlayer();
    EXPECT_EQ(scene->nameTags().size(), 2U);
    EXPECT_EQ(scene->cards().holdLabel()->text(), u"Found a player: <b>Sam</b>"_s) << "drawn as plain text";
    scene->startMatch(GameDifficulty::harder);
    scene->update(0.04);
    EXPECT_EQ(link.steps, 1);
    EXPECT_EQ(link.broadcasts, 2);
    // From here a frame no longer steps the link, so the count stays at 1.
    link.isBlocked = true;
    scene->update(0.06);
    EXPECT_EQ(link.steps, 1) << "a blocked opponent stops the match";

    FakeLink friendLink;
    auto waiting = world.scene(1440, &friendLink);
    EXPECT_EQ(waiting->cards().holdLabel()->text(), u"Waiting for Robin…"_s);
    EXPECT_EQ(waiting->nameTags().size(), 2U);
}

TEST_F(GameSceneTest, PointsPillsFadeInAboveTheFinishCardOneAfterAnother)
{
    const QColor gold = QColor::fromRgbF(1, 0.84F, 0.42F);
    const QColor pale = QColor::fromRgbF(1, 1, 1, 0.7F);
    struct Case {
        int points;
        bool newAvatars;
        bool finishFirst;
        std::vector<QString> texts;
        QColor color; // of the first line
        double firstShows; // s until the first pill begins to fade in
    };
    // No points means no pills, even with new avatars. A loss is pale and uses the true minus
    // sign. The avatar line is always gold. Without a finish card on screen the first pill waits
    // 1.4 s.
    const std::vector<Case> cases{
        {0, true, true, {}, gold, 0},
        {-20, false, true, {u"\u221220 points"_s}, pale, 0},
        {120, true, true, {u"+120 points"_s, u"New avatars unlocked!"_s}, gold, 0},
        {120, false, false, {u"+120 points"_s}, gold, 1.4},
    };
    for (const Case& c : cases) {
        FakeLink link;
        auto scene = world.scene(1000, &link);
        scene->startMatch(GameDifficulty::harder);
        scene->update(0);
        if (c.finishFirst)
            scene->showFinish(true);
        scene->showPointsChange(c.points, c.newAvatars);
        const auto& pills = scene->cards().pointsPills();
        ASSERT_EQ(pills.size(), c.texts.size()) << c.points;
        for (std::size_t i = 0; i < pills.size(); ++i) {
            const LabelNode* text = labelWith(*pills[i], c.texts[i]);
            ASSERT_NE(text, nullptr) << c.texts[i].toStdString();
            // Compared as 8-bit channels, so the rounding of float colours such as 0.84 does not
            // matter.
            EXPECT_EQ(text->fontColor().rgba(), i == 0 ? c.color.rgba() : gold.rgba());
            EXPECT_EQ(pills[i]->position(), QPointF(500, 180 + 30 * double(i)));
            EXPECT_EQ(pills[i]->zPosition(), 201);
        }
        double time = 0;
        const auto until = [&](double t) {
            // Small frames keep each step well under the 0.05 s cap. The tiny margin stops the
            // rounding in a sum of many 0.01s from adding one frame too many.
            while (time < t - 1e-9) {
                time += 0.01;
                scene->update(time);
            }
        };
        for (std::size_t i = 0; i < pills.size(); ++i) {
            // With the card already up, the first pill is looked at before any frame and at 0.32
            // s, the second at 0.38 s and 0.72 s. A pill is thus fully in before the next one
            // starts.
            const double starts = c.firstShows + 0.4 * double(i);
            until(starts - 0.02);
            EXPECT_EQ(pills[i]->alpha(), 0) << c.points << " pill " << i;
            until(starts + 0.32);
            EXPECT_DOUBLE_EQ(pills[i]->alpha(), 1) << c.points << " pill " << i;
        }
    }
}

// A player presses the HUD through the pointer until one side wins; the card offers another go.
TEST_F(GameSceneTest, AWholeMatchEndsOnTheFinishCardAndPlaysAgain)
{
    auto scene = world.scene();
    bool wonOrLost = false;
    scene->update(0);
    ASSERT_TRUE(scene->mouseDown(centre(*scene->cards().askButtons()[2])));
    double t = 0;
    // About 0.033 s, which is under the cap on a step, so the match runs as fast as t does and
    // 1800 means half an hour of play.
    const double frame = 1.0 / 30;
    int presses = 0;
    while (!scene->cards().finish() && t < 1800) {
        t += frame;
        scene->update(t);
        const GameArmy& army = scene->match().army(GameSide::santa);
        // One press a frame at most, evolving before the special and the special before the third
        // unit. The minimum keeps the threshold's age in range, because it is looked up before the
        // test for the last age.
        if (army.xp >= xpThreshold(std::min(army.age + 1, lastAge)) && army.age < lastAge)
            presses += scene->mouseDown(centre(*scene->hud().evolveButton()));
        else if (scene->hud().specialButton()->enabled())
            presses += scene->mouseDown(centre(*scene->hud().specialButton()));
        else if (scene->hud().unitButtons()[2]->enabled())
            presses += scene->mouseDown(centre(*scene->hud().unitButtons()[2]));
        wonOrLost = wonOrLost || scene->match().winner.has_value();
    }
    ASSERT_TRUE(scene->cards().finish()) << "the match ends within half an hour";
    EXPECT_TRUE(wonOrLost);
    EXPECT_GT(presses, 10);
    EXPECT_TRUE(world.sounds.heard(u"victory"_s) || world.sounds.heard(u"defeat"_s));

    ASSERT_TRUE(scene->mouseDown(centre(*scene->cards().finishButtons()[0])));
    EXPECT_FALSE(scene->cards().finish());
    EXPECT_TRUE(scene->cards().asking()) << "the menu asks again";
    // The third choice was stored when the match began, so the new menu glows on it.
    EXPECT_TRUE(scene->cards().askButtons()[2]->lit());
    EXPECT_TRUE(scene->lanes().units().empty());
    for (const GameSide side : allSides) {
        // Both igloos must be back at full height, opaque and untinted, whichever of them fell.
        EXPECT_DOUBLE_EQ(scene->lanes().igloo(side)->yScale(), 1);
        EXPECT_DOUBLE_EQ(scene->lanes().igloo(side)->alpha(), 1);
        EXPECT_DOUBLE_EQ(scene->lanes().igloo(side)->colorBlendFactor(), 0);
    }
    scene->chooseDifficulty(GameDifficulty::normal);
    // The stamp jumps by a whole second, but the new match has no earlier frame to measure from.
    scene->update(t + 1);
    EXPECT_DOUBLE_EQ(scene->match().time, 0) << "the first frame after a new match only takes the time";
    scene->update(t + 1.02);
    EXPECT_NEAR(scene->match().time, 0.02, 1e-9);
}

TEST_F(GameSceneTest, DrawsTheCardIgloosAndFinishCardWhereTheyBelong)
{
    auto scene = playing(1000);
    scene->showFinish(false);
    // Lets the finish card fade in before the picture is taken.
    scene->advance(1);
    SceneRenderer renderer(1);
    const QImage picture = renderer.render(*scene);
    ASSERT_EQ(picture.size(), QSize(1000, 344));
    // The HUD card: dark and blue-ish at its top left (y turned down).
    const QColor card = picture.pixelColor(20, 344 - 210);
    EXPECT_GT(card.alpha(), 180);
    EXPECT_LT(card.red(), 60);
    EXPECT_GE(card.blue(), card.red());
    // Santa's igloo at the left, the mirrored one at the right, nothing drawn in the lane's middle
    // at the ground but the finish card above it.
    const auto drawnNear = [&](int x0, int x1) {
        int count = 0;
        // Counts the columns that have something drawn 30 points above the bottom edge.
        for (int x = x0; x < x1; ++x)
            count += picture.pixelColor(x, 344 - 30).alpha() > 0;
        return count;
    };
    EXPECT_GT(drawnNear(0, 100), 40);
    EXPECT_GT(drawnNear(900, 1000), 40);
    EXPECT_GT(picture.pixelColor(500, 344 - 100).alpha(), 150) << "the finish card in the middle";
    EXPECT_EQ(picture.pixelColor(500, 344 - 300).alpha(), 0);
}

// The picture's pixels (y down) where a node's content lies, for a scene drawn at a pixel a point.
QRect pixelsOf(const Node& node, const Scene& scene)
{
    const QRectF points = node.sceneTransform().mapRect(node.contentRect());
    // The rectangle's bottom() is its larger y, which is the upper edge in the scene. In a scene
    // 344 high, a node from 30 to 70 lands on rows 274 to 314.
    return QRectF(points.x(), scene.size().height() - points.bottom(), points.width(), points.height()).toRect();
}

TEST_F(GameSceneTest, TheUnitButtonsShowTheirUnitsAndKrampusIglooIsMirrored)
{
    auto scene = playing(1000);
    SceneRenderer renderer(1);
    const QImage picture = renderer.render(*scene);

    // Each unit button shows its own unit's picture over its plate: most of the icon's place is
    // inked, and no two buttons look alike there.
    std::vector<QImage> icons;
    for (const GameButton* button : scene->hud().unitButtons()) {
        const QRect place = pixelsOf(*button->icon(), *scene);
        // A spot near the plate's corner, clear of the icon, gives the colour that the icon's
        // pixels are compared with.
        const QColor plate = picture.pixelColor(pixelsOf(*button->back(), *scene).topLeft() + QPoint(4, 20));
        int inked = 0;
        for (int y = place.top(); y <= place.bottom(); ++y) {
            for (int x = place.left(); x <= place.right(); ++x) {
                const QColor seen = picture.pixelColor(x, y);
                // The comparison is made last, so a pixel adds 0 or 1: channel differences of 30,
                // 20 and 15 sum to 65 and count as inked.
                inked += std::abs(seen.red() - plate.red()) + std::abs(seen.green() - plate.green())
                        + std::abs(seen.blue() - plate.blue())
                    > 60;
            }
        }
        EXPECT_GT(inked, place.width() * place.height() / 5) << "unit button " << icons.size();
        // Brought to one size, because images of unequal size would differ whatever they show.
        icons.push_back(picture.copy(place).scaled(16, 24));
    }
    ASSERT_EQ(icons.size(), 3U);
    EXPECT_NE(icons[0], icons[1]);
    EXPECT_NE(icons[1], icons[2]);

    // Krampus's igloo at the right end is its picture turned about: the drawn colours follow the
    // mirrored picture much more closely than the picture as it is.
    const SpriteNode& igloo = *scene->lanes().igloo(GameSide::krampus);
    const QRect place = pixelsOf(igloo, *scene);
    ASSERT_GT(place.width(), 40);
    // Scaled to the drawn size so that each pixel of the picture can be held against the one at
    // the same place in the scene.
    const QImage own = igloo.picture()
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                           .scaled(place.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage turned = own.mirrored(true, false);
    const auto off = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
    };
    double mirroredOff = 0;
    double plainOff = 0;
    // Above the owner, who stands in front of the igloo's door.
    for (int y = place.top(); y < place.top() + place.height() / 2; ++y) {
        // QRect's right() is the last column inside it, so the loop includes it and x -
        // place.left() stays within the scaled picture.
        for (int x = place.left(); x <= place.right(); ++x) {
            const QRgb drawn = picture.pixel(x, y);
            mirroredOff += off(drawn, turned.pixel(x - place.left(), y - place.top()));
            plainOff += off(drawn, own.pixel(x - place.left(), y - place.top()));
        }
    }
    // The drawn igloo must be more than three times closer to the turned picture, which leaves
    // room for smoothing at the edges.
    EXPECT_LT(mirroredOff * 3, plainOff);
}

} // namespace
} // namespace nivola::game
