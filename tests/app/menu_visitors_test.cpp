/*
 * Checks the visitor, game and window items of the menu under snow, by clicking paths of titles or
 * by running items found in a built tree. Settings and the friends in actions.places are put in
 * place first, because the titles, ticks and children are fixed when the tree is built. Afterwards
 * the tests compare the actions in calls, the reports in menuClicks() and the changed settings.
 * Opening the friends tab shows up as two calls, the main window and then the tab.
 */
#include "app_fixtures.h"
#include "support/qt_printers.h"

namespace nivola {
namespace {

using namespace Qt::StringLiterals;

// What a checked row has after its title: two spaces and the check mark. Paths to checked rows
// must include it.
const QString tick = u"  \u2713"_s;

// Starts each test under snow and with no events, so that menuClicks() can be compared whole.
class MenuVisitorsTest : public test::MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        settings().setWeather(ScreenWeather::snow);
        // After the weather change, so that set-up leaves no events behind.
        events().events.clear();
    }

    // The result points into items, so the caller must keep that vector alive; the tests check it
    // for null before use.
    const MenuItem* plough(const std::vector<MenuItem>& items) { return test::findItem(items, {u"Send snowplough"_s}); }
};

TEST_F(MenuVisitorsTest, ThePloughSubmenuChecksTheScheduleInForce)
{
    // The interval in minutes, whether the plough is kept away, and the schedule rows that should
    // then be checked.
    struct Case {
        qint64 every = 0;
        bool away = false;
        QStringList checked;
    };
    const Case cases[]{
        {0, false, {u"When the snow is deep"_s}},
        {5, false, {u"Every 5 minutes"_s}},
        {60, false, {u"Every hour"_s}},
        {120, false, {u"Every 2 hours"_s}},
        {45, false, {}}, // not one of the offered intervals
        {30, true, {u"Only when I send it"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.every);
        settings().setPloughEvery(c.every);
        // Changes the plough's entry in the present set and leaves the other visitors as they
        // were.
        VisitorSet away = settings().visitorsAway();
        c.away ? away.insert(Visitor::plough) : away.erase(Visitor::plough);
        settings().setVisitorsAway(away);
        const std::vector<MenuItem> items = build();
        const MenuItem* menu = plough(items);
        ASSERT_NE(menu, nullptr);
        QStringList checked;
        for (const MenuItem& row : menu->children) {
            // The snowmen switch starts checked and is no part of the schedule, so it is passed
            // over. The dock switch needs no such exception because it starts unchecked and this
            // test leaves it so.
            if (row.title.endsWith(tick) && row.title != u"Snowplough takes snowmen"_s + tick)
                checked.append(row.title.chopped(tick.size()));
        }
        // For 45 minutes the list is empty, as no row stands for that interval.
        EXPECT_EQ(checked, c.checked);
    }
}

TEST_F(MenuVisitorsTest, ThePloughSubmenuHoldsTheScheduleAndTheSwitches)
{
    // Both switches are set against their starting state, so the ticks must come from the
    // settings.
    settings().setPloughDock(true);
    settings().setPloughSnowmen(false);
    const std::vector<MenuItem> items = build();
    const MenuItem* menu = plough(items);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(test::titles(menu->children),
        (QStringList{u"Send now"_s, u"How often"_s, u"When the snow is deep"_s + tick, u"Every 5 minutes"_s,
            u"Every 15 minutes"_s, u"Every 30 minutes"_s, u"Every hour"_s, u"Every 2 hours"_s, u"Only when I send it"_s,
            u"---"_s, u"Snowplough takes snowmen"_s, u"Plough the dock"_s + tick}));
    // The second row is the heading over the schedule.
    EXPECT_EQ(menu->children[1].kind, MenuItem::Kind::section);
    EXPECT_EQ(menu->icon.name, u"plough"_s);
}

TEST_F(MenuVisitorsTest, ChoosingAnIntervalLetsThePloughComeByItselfAgain)
{
    // Starts with the plough away, so that the first click has something to undo.
    VisitorSet away = settings().visitorsAway();
    away.insert(Visitor::plough);
    settings().setVisitorsAway(away);
    ASSERT_TRUE(click({u"Send snowplough"_s, u"Every 30 minutes"_s}));
    EXPECT_EQ(settings().ploughEvery(), 30);
    EXPECT_FALSE(settings().visitorsAway().contains(Visitor::plough));

    ASSERT_TRUE(click({u"Send snowplough"_s, u"Only when I send it"_s}));
    EXPECT_TRUE(settings().visitorsAway().contains(Visitor::plough));
    // Sending the plough away leaves the interval at 30; only the set of visitors changes.
    EXPECT_EQ(settings().ploughEvery(), 30);

    ASSERT_TRUE(click({u"Send snowplough"_s, u"When the snow is deep"_s}));
    EXPECT_EQ(settings().ploughEvery(), 0);
    // One report for each click, in order: an interval by its minutes, deep snow as 0, and the
    // away choice in words.
    EXPECT_EQ(menuClicks(),
        (QStringList{u"plough schedule:30"_s, u"plough schedule:only when sent"_s, u"plough schedule:0"_s}));
}

TEST_F(MenuVisitorsTest, ThePloughSwitchesInvert)
{
    // The tick in the path is itself a check that the snowmen switch starts on; the dock's path
    // below has none, as that switch starts off.
    ASSERT_TRUE(click({u"Send snowplough"_s, u"Snowplough takes snowmen"_s + tick}));
    EXPECT_FALSE(settings().ploughSnowmen());
    ASSERT_TRUE(click({u"Send snowplough"_s, u"Plough the dock"_s}));
    EXPECT_TRUE(settings().ploughDock());
    EXPECT_EQ(menuClicks(), (QStringList{u"plough snowmen"_s, u"plough the dock"_s}));
}

TEST_F(MenuVisitorsTest, EachVisitorItemReportsItselfAndSendsItsVisitor)
{
    // The order of the paths is the order expected in both lists below. Only the plough needs two
    // steps, its item being a submenu.
    for (const QStringList& path :
        {QStringList{u"Send snowplough"_s, u"Send now"_s}, QStringList{u"Send snowmen"_s}, QStringList{u"Send Yeti"_s},
            QStringList{u"Send elves"_s}, QStringList{u"Send Santa"_s}, QStringList{u"Send train"_s}})
        ASSERT_TRUE(click(path));
    // Santa's call names the dock, while his report is plainly "send santa".
    EXPECT_EQ(
        calls, (QStringList{u"plough"_s, u"snowmen"_s, u"yeti"_s, u"elves"_s, u"santa to the dock"_s, u"train"_s}));
    EXPECT_EQ(menuClicks(),
        (QStringList{u"send snowplough"_s, u"send snowmen"_s, u"send yeti"_s, u"send elves"_s, u"send santa"_s,
            u"train visit"_s}));
}

TEST_F(MenuVisitorsTest, TheTrainToAFriendLandsOnTheFriendsTabWhenItCannotCome)
{
    // The number of friends, the train's answer, and whether a summons and the friends tab should
    // follow.
    struct Case {
        const char* when;
        int destinations;
        Train::Summons answer;
        bool summoned;
        bool friendsTab;
    };
    // The tab opens when there are no friends or no snow. A busy train is summoned but does not
    // open it, and with no friends the train is not called at all.
    const Case cases[]{
        {"no friends", 0, Train::Summons::coming, false, true},
        {"the train comes", 2, Train::Summons::coming, true, false},
        {"the train is busy", 1, Train::Summons::busy, true, false},
        {"no snow for the train", 1, Train::Summons::noSnow, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        calls.clear();
        events().events.clear();
        // Default-made friends will do, as only their number counts here.
        actions.places = std::vector<Friend>(std::size_t(c.destinations));
        actions.summons = c.answer;
        ASSERT_TRUE(click({u"Send a train to a friend"_s}));
        EXPECT_EQ(calls.contains(u"summon"_s), c.summoned);
        // The tab must be the last thing to happen, after any summons and after the main window,
        // which opens in just the same cases.
        EXPECT_EQ(calls.endsWith(u"open friends"_s), c.friendsTab);
        EXPECT_EQ(calls.contains(u"open main"_s), c.friendsTab);
        EXPECT_EQ(menuClicks(), QStringList{u"send train"_s});
    }
}

TEST_F(MenuVisitorsTest, TheGameOffersTheFriendsOrAsksForOne)
{
    const std::vector<MenuItem> lonely = build();
    const MenuItem* noFriends = test::findItem(lonely, {u"Play a game"_s, u"Against a friend"_s});
    ASSERT_NE(noFriends, nullptr);
    EXPECT_EQ(test::titles(noFriends->children), QStringList{u"Add a friend first"_s});
    // Runs the placeholder directly; it brings up the main window first and then the friends tab
    // in it.
    noFriends->children.front().run();
    EXPECT_EQ(calls, (QStringList{u"open main"_s, u"open friends"_s}));

    // Empties the placeholder's two calls, so that the list at the end holds only the three games.
    calls.clear();
    // The ampersand matters because Qt menus read a single one as a shortcut mark; the item's
    // title must still hold the name unchanged.
    actions.places = {{u"1"_s, u"Ana"_s, true}, {u"2"_s, u"Tom & Jerry"_s, false}};
    const std::vector<MenuItem> items = build();
    const MenuItem* game = test::findItem(items, {u"Play a game"_s});
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(test::titles(game->children),
        (QStringList{u"Against the computer"_s, u"Against a friend"_s, u"Against a random player"_s}));
    // The second row, as the titles checked above show; it is a reference into items.
    const MenuItem& friends = game->children[1];
    EXPECT_EQ(test::titles(friends.children), (QStringList{u"Ana"_s, u"Tom & Jerry"_s}));
    // The item describes the dot by kind and online state.
    EXPECT_EQ(friends.children[0].icon.kind, MenuIcon::Kind::friendDot);
    EXPECT_TRUE(friends.children[0].icon.online);
    EXPECT_FALSE(friends.children[1].icon.online);
    // Run out of menu order, friend first, so the calls below show which item made which. "play 2"
    // carries the friend's id and not the name.
    friends.children[1].run();
    game->children[0].run();
    game->children[2].run();
    EXPECT_EQ(calls, (QStringList{u"play 2"_s, u"computer"_s, u"stranger"_s}));
    EXPECT_TRUE(menuClicks().isEmpty()); // the game items report nothing
}

// The same item opens and closes the picker, and both clicks are reported.
TEST_F(MenuVisitorsTest, DecorateOpensThePickerOrClosesIt)
{
    ASSERT_TRUE(click({u"Decorate"_s}));
    EXPECT_TRUE(actions.pickerOpen);
    ASSERT_TRUE(click({u"Decorate"_s}));
    EXPECT_FALSE(actions.pickerOpen);
    EXPECT_EQ(menuClicks(), (QStringList{u"decorate"_s, u"decorate"_s}));
}

TEST_F(MenuVisitorsTest, OpenHomeAndQuit)
{
    ASSERT_TRUE(click({u"Open Home"_s}));
    const std::vector<MenuItem> items = build();
    // Quit must be the last row of the menu, so it is taken by position.
    const MenuItem& quit = items.back();
    EXPECT_TRUE(quit.quitShortcut);
    EXPECT_EQ(quit.icon.name, u"logout"_s);
    quit.run();
    // Two calls but a single event below: only Open Home reports its click.
    EXPECT_EQ(calls, (QStringList{u"open main"_s, u"quit"_s}));
    EXPECT_EQ(menuClicks(), QStringList{u"open nivola"_s}); // quitting reports nothing
}

} // namespace
} // namespace nivola
