/*
 * Exercises the snow-time menu from the outside: each test builds the item tree or clicks a path
 * of titles, then compares what came of it. The fixture gives three records to check: calls lists
 * the actions the items ran, menuClicks() the reported clicks, and settings() what a click
 * changed. A path must carry the title as it stands at that moment, so a checked row is named with
 * its tick. Both lists grow through a test, so tests that loop over cases empty what they compare
 * exactly before each click.
 */
#include "app/layer.h"
#include "app/menu_parts.h"
#include "app_fixtures.h"
#include "core/visitor_set.h"
#include "support/qt_printers.h"

namespace nivola::app {
namespace {

using namespace Qt::StringLiterals;

// Puts every test here under snow with an empty event list, so that an exact comparison of
// menuClicks() covers only the test's own clicks.
class MenuDeskItemsTest : public test::MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        settings().setWeather(ScreenWeather::snow);
        // Emptied last, after the weather is set, so that nothing recorded during set-up can count
        // as a click.
        events().events.clear();
    }
};

// The submenu's title, and so the first step of every path into it.
const QString plough = u"Send snowplough"_s;

TEST_F(MenuDeskItemsTest, SendNowReportsTheSnowploughAndSendsIt)
{
    // An assertion rather than an expectation: the checks below mean nothing if the click found no
    // item.
    ASSERT_TRUE(click({plough, u"Send now"_s}));
    EXPECT_EQ(calls, QStringList{u"plough"_s});
    EXPECT_EQ(menuClicks(), QStringList{u"send snowplough"_s});
}

// The schedule's checks: one interval while the plough comes by itself, else "Only when I send it".
TEST_F(MenuDeskItemsTest, TheSnowploughSubmenuChecksItsScheduleAndSwitches)
{
    // Held in a variable because findItem returns a pointer into this tree; a temporary would
    // leave menu dangling.
    const std::vector<MenuItem> fresh = build();
    const MenuItem* menu = test::findItem(fresh, {plough});
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->kind, MenuItem::Kind::submenu);
    EXPECT_EQ(menu->icon.name, u"plough"_s);
    // A first launch: whenever the snow is deep, snowmen taken along, the dock left alone.
    EXPECT_EQ(test::titles(menu->children),
        (QStringList{u"Send now"_s, u"How often"_s, u"When the snow is deep  \u2713"_s, u"Every 5 minutes"_s,
            u"Every 15 minutes"_s, u"Every 30 minutes"_s, u"Every hour"_s, u"Every 2 hours"_s, u"Only when I send it"_s,
            u"---"_s, u"Snowplough takes snowmen  \u2713"_s, u"Plough the dock"_s}));
    // Index 1 is "How often", a heading over the choices and not a choice itself.
    EXPECT_EQ(menu->children[1].kind, MenuItem::Kind::section);
    // The icon belongs to the submenu's own row; the rows inside it carry none.
    for (const MenuItem& row : menu->children)
        EXPECT_EQ(row.icon.kind, MenuIcon::Kind::none) << row.title.toStdString();

    // One schedule and the rows that should be checked for it. The interval is in minutes, and
    // away says whether the plough is among the visitors kept from coming by themselves.
    struct Case {
        qint64 every;
        bool away;
        QStringList checked;
    };
    const std::vector<Case> cases{
        {60, false, {u"Every hour"_s}},
        {5, false, {u"Every 5 minutes"_s}},
        {45, false, {}}, // not offered: nothing checked
        {60, true, {u"Only when I send it"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.every);
        settings().setPloughEvery(c.every);
        // The train is away in both sets, so only the plough's own membership can move the check.
        settings().setVisitorsAway(c.away ? VisitorSet{Visitor::plough, Visitor::train} : VisitorSet{Visitor::train});
        // Both switches are turned against their first-launch state, which leaves the dock's as
        // the only switch with a tick.
        settings().setPloughSnowmen(false);
        settings().setPloughDock(true);
        // Built again for each case, after the settings are in place, since the ticks are part of
        // the titles.
        const std::vector<MenuItem> items = build();
        QStringList checked;
        for (const MenuItem& row : test::findItem(items, {plough})->children) {
            // The tick is two spaces and the check mark, three UTF-16 units, so chopped(3) turns
            // "Every hour  ✓" back into "Every hour".
            if (row.title.endsWith(u"  \u2713"_s))
                checked.append(row.title.chopped(3));
        }
        // The dock's row comes last in the submenu, so its title follows the schedule's. For 45
        // minutes it is the only title collected.
        EXPECT_EQ(checked, c.checked + QStringList{u"Plough the dock"_s});
    }
}

TEST_F(MenuDeskItemsTest, AnIntervalSetsTheScheduleAndLetsTheSnowploughComeAgain)
{
    struct Case {
        QString title;
        qint64 every;
    };
    // Zero stands for "when the snow is deep"; the other numbers are minutes.
    const std::vector<Case> cases{
        {u"When the snow is deep"_s, 0}, {u"Every 15 minutes"_s, 15}, {u"Every hour"_s, 60}, {u"Every 2 hours"_s, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // 45 matches no row, so a click that changed nothing would fail in every case. It also
        // leaves the clicked rows without ticks, so their bare titles are the right paths.
        settings().setPloughEvery(45);
        // Santa is the bystander: choosing an interval must take the plough out of the set and
        // leave the rest of it alone.
        settings().setVisitorsAway({Visitor::santa, Visitor::plough});
        events().events.clear();
        ASSERT_TRUE(click({plough, c.title}));
        EXPECT_EQ(settings().ploughEvery(), c.every);
        EXPECT_EQ(settings().visitorsAway(), VisitorSet{Visitor::santa});
        // The report carries the stored number, so "Every 15 minutes" gives "plough schedule:15".
        EXPECT_EQ(menuClicks(), QStringList{u"plough schedule:"_s + QString::number(c.every)});
        // Choosing a schedule sends no plough at once. The list is not emptied between cases, so
        // this holds for all clicks so far.
        EXPECT_TRUE(calls.isEmpty());
    }
}

TEST_F(MenuDeskItemsTest, OnlyWhenSentKeepsTheIntervalAndSendsThePloughAway)
{
    // An interval other than the default, to show that it survives while the plough is away.
    settings().setPloughEvery(30);
    ASSERT_TRUE(click({plough, u"Only when I send it"_s}));
    EXPECT_EQ(settings().ploughEvery(), 30);
    EXPECT_TRUE(settings().visitorsAway().contains(Visitor::plough));
    EXPECT_EQ(menuClicks(), QStringList{u"plough schedule:only when sent"_s});
    // Chosen again while checked, it stays.
    ASSERT_TRUE(click({plough, u"Only when I send it  \u2713"_s}));
    // The row is a choice and not a switch: a second click must not take the plough out of the set
    // again.
    EXPECT_TRUE(settings().visitorsAway().contains(Visitor::plough));
}

// Each switch is clicked twice, off and on again or the reverse. The paths follow the state: after
// the first click the snowmen row has lost its tick, so the third click names it without one.
TEST_F(MenuDeskItemsTest, TheSnowploughSwitchesFlipAndReportTheirClicks)
{
    ASSERT_TRUE(click({plough, u"Snowplough takes snowmen  \u2713"_s}));
    EXPECT_FALSE(settings().ploughSnowmen());
    ASSERT_TRUE(click({plough, u"Plough the dock"_s}));
    EXPECT_TRUE(settings().ploughDock());
    ASSERT_TRUE(click({plough, u"Snowplough takes snowmen"_s}));
    EXPECT_TRUE(settings().ploughSnowmen());
    ASSERT_TRUE(click({plough, u"Plough the dock  \u2713"_s}));
    EXPECT_FALSE(settings().ploughDock());
    EXPECT_EQ(menuClicks(),
        (QStringList{u"plough snowmen"_s, u"plough the dock"_s, u"plough snowmen"_s, u"plough the dock"_s}));
    // The switches change settings only and send nothing.
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(MenuDeskItemsTest, SendSnowmenReportsItselfAndSendsTheFight)
{
    ASSERT_TRUE(click({u"Send snowmen"_s}));
    EXPECT_EQ(calls, QStringList{u"snowmen"_s});
    EXPECT_EQ(menuClicks(), QStringList{u"send snowmen"_s});
}

TEST_F(MenuDeskItemsTest, SendYetiReportsItselfAndSendsIt)
{
    ASSERT_TRUE(click({u"Send Yeti"_s}));
    EXPECT_EQ(calls, QStringList{u"yeti"_s});
    EXPECT_EQ(menuClicks(), QStringList{u"send yeti"_s});
}

TEST_F(MenuDeskItemsTest, SendElvesReportsItselfAndSendsThem)
{
    ASSERT_TRUE(click({u"Send elves"_s}));
    EXPECT_EQ(calls, QStringList{u"elves"_s});
    EXPECT_EQ(menuClicks(), QStringList{u"send elves"_s});
}

TEST_F(MenuDeskItemsTest, SendSantaReportsItselfAndSendsHim)
{
    ASSERT_TRUE(click({u"Send Santa"_s}));
    EXPECT_EQ(calls, QStringList{u"santa"_s});
    EXPECT_EQ(menuClicks(), QStringList{u"send santa"_s});
}

TEST_F(MenuDeskItemsTest, SendTrainReportsAVisitAndSendsIt)
{
    ASSERT_TRUE(click({u"Send train"_s}));
    EXPECT_EQ(calls, QStringList{u"train"_s});
    // The event is "train visit"; "send train" belongs to the item that sends a train to a friend.
    EXPECT_EQ(menuClicks(), QStringList{u"train visit"_s});
}

// With somewhere to send to the train is called with no friend; with nobody to send to, or no
// snow for it to run in, the friends tab opens instead; a train already out says why it cannot
// come now.
TEST_F(MenuDeskItemsTest, SendATrainToAFriendCallsTheTrainOrOpensTheFriendsTab)
{
    // How many friends there are, what the train answers when called, and the calls expected in
    // that order.
    struct Case {
        const char* what = nullptr;
        std::size_t destinations = 0;
        Train::Summons summons = Train::Summons::coming;
        QStringList calls;
    };
    // With no friends the answer is never asked for, so the first row expects no summons even
    // though the train could come. Without snow the train is called first, and the friends tab
    // opens only after its refusal.
    const Case cases[]{
        {"nobody to send to", 0, Train::Summons::coming, {u"friends tab"_s}},
        {"a friend, the train coming", 1, Train::Summons::coming, {u"summon train"_s}},
        {"a friend, the train busy", 2, Train::Summons::busy,
            {u"summon train"_s,
                u"note Send a train to a friend: The train is already here. Look at the bottom of your screen."_s}},
        {"a friend, no snow", 1, Train::Summons::noSnow, {u"summon train"_s, u"friends tab"_s}},
    };
    for (const Case& row : cases) {
        calls.clear();
        events().events.clear();
        // Fills the list with copies of one friend, as only the count matters here; a count of
        // zero empties it.
        actions.destinations.assign(row.destinations, {u"f"_s, u"Ana"_s, true, std::nullopt});
        actions.summons = row.summons;
        ASSERT_TRUE(click({u"Send a train to a friend"_s})) << row.what;
        EXPECT_EQ(calls, row.calls) << row.what;
        // The click is reported once whatever the outcome, also when no train comes.
        EXPECT_EQ(menuClicks(), QStringList{u"send train"_s}) << row.what;
    }
    const std::vector<MenuItem> items = build();
    const MenuItem* item = test::findItem(items, {u"Send a train to a friend"_s});
    EXPECT_EQ(item->icon.name, u"train"_s);
    EXPECT_EQ(item->icon.colour, menu_parts::rgb(0.16, 0.66, 0.36));
}

TEST_F(MenuDeskItemsTest, TheGameSubmenuPlaysTheComputerWithoutAMenuEvent)
{
    ASSERT_TRUE(click({u"Play a game"_s, u"Against the computer"_s}));
    EXPECT_EQ(calls, QStringList{u"computer"_s});
    EXPECT_EQ(menuClicks(), QStringList()) << "the game reports its own start";
    const std::vector<MenuItem> items = build();
    EXPECT_EQ(test::findItem(items, {u"Play a game"_s})->icon.name, u"game"_s);
}

TEST_F(MenuDeskItemsTest, TheGameSubmenuInvitesFriendsBesideTheirPresenceAndPlaysStrangers)
{
    const QStringList friendMenu{u"Play a game"_s, u"Against a friend"_s};
    const std::vector<MenuItem> lonely = build();
    const MenuItem* noFriends = test::findItem(lonely, friendMenu);
    ASSERT_NE(noFriends, nullptr);
    // Asserted, because the next line reads the first child.
    ASSERT_EQ(noFriends->children.size(), 1U);
    EXPECT_EQ(noFriends->children[0].title, u"Add a friend first"_s);
    // The placeholder can be clicked too: it opens the friends tab, the first entry in the calls
    // compared at the end.
    ASSERT_TRUE(click(friendMenu + QStringList{u"Add a friend first"_s}));

    // An id, a name and whether the friend is online; the id is what the invitation passes on.
    actions.destinations = {{u"f1"_s, u"Ana"_s, true, std::nullopt}, {u"f2"_s, u"Bo"_s, false, std::nullopt}};
    const std::vector<MenuItem> items = build();
    const MenuItem* friends = test::findItem(items, friendMenu);
    ASSERT_NE(friends, nullptr);
    ASSERT_EQ(friends->children.size(), 2U);
    EXPECT_EQ(friends->children[0].title, u"Ana"_s);
    EXPECT_EQ(friends->children[1].title, u"Bo"_s);
    // A 16-point dot inset by 4.5 points: filled green when online, a grey ring when not.
    const QImage online = friends->children[0].icon.image;
    const QImage offline = friends->children[1].icon.image;
    ASSERT_EQ(online.deviceIndependentSize(), QSizeF(16, 16));
    // Takes a position in points and reads the pixel there, cutting off fractions. At a device
    // pixel ratio of 2, (4.6, 8) reads pixel (9, 16).
    const auto at = [](const QImage& image, double x, double y) {
        return image.pixelColor(int(x * image.devicePixelRatio()), int(y * image.devicePixelRatio()));
    };
    // rgba() compares the alpha as well, so the middle of the dot must be fully opaque.
    EXPECT_EQ(at(online, 8, 8).rgba(), QColor::fromRgbF(0.2F, 0.78F, 0.35F).rgba());
    // Three points from the left lies outside the 4.5-point inset, so nothing is drawn there.
    EXPECT_EQ(at(online, 3, 8).alpha(), 0);
    EXPECT_EQ(at(offline, 8, 8).alpha(), 0) << "an offline friend's dot is only outlined";
    // 4.6 is just inside the inset, where the ring's line runs.
    EXPECT_GT(at(offline, 4.6, 8).alpha(), 0);
    // rgb() leaves the alpha out, so a softened edge pixel still matches by its colour.
    EXPECT_EQ(at(offline, 4.6, 8).rgb(), menu_parts::systemGrey().rgb()) << "in the system's grey";

    // Bo is offline and can be invited all the same; "friend f2" below shows that his id was used.
    ASSERT_TRUE(click(friendMenu + QStringList{u"Bo"_s}));
    ASSERT_TRUE(click({u"Play a game"_s, u"Against a random player"_s}));
    EXPECT_EQ(calls, (QStringList{u"friends tab"_s, u"friend f2"_s, u"stranger"_s}));
    EXPECT_EQ(menuClicks(), QStringList());
}

// One title serves both ways: the first click opens the picker, the second closes it, and each is
// reported alike.
TEST_F(MenuDeskItemsTest, DecorateOpensThePickerOrClosesIt)
{
    ASSERT_TRUE(click({u"Decorate"_s}));
    EXPECT_TRUE(actions.pickerOpen);
    ASSERT_TRUE(click({u"Decorate"_s}));
    EXPECT_FALSE(actions.pickerOpen);
    EXPECT_EQ(menuClicks(), (QStringList{u"decorate"_s, u"decorate"_s}));
}

TEST_F(MenuDeskItemsTest, OpenHomeReportsItselfAndOpensTheMainWindow)
{
    ASSERT_TRUE(click({u"Open Home"_s}));
    EXPECT_EQ(calls, QStringList{u"main window"_s});
    // The event keeps a name of its own, different from the item's title.
    EXPECT_EQ(menuClicks(), QStringList{u"open nivola"_s});
    const std::vector<MenuItem> items = build();
    EXPECT_EQ(test::findItem(items, {u"Open Home"_s})->icon.name, u"home"_s);
}

TEST_F(MenuDeskItemsTest, QuitIsLastAndReportsNothing)
{
    const std::vector<MenuItem> items = build();
    // Taken by position, as being last is part of what is tested, and run directly instead of
    // through a path.
    const MenuItem& quit = items.back();
    EXPECT_TRUE(quit.quitShortcut);
    EXPECT_EQ(quit.icon.name, u"logout"_s);
    quit.run();
    EXPECT_EQ(calls, QStringList{u"quit"_s});
    EXPECT_TRUE(menuClicks().isEmpty());
}

} // namespace
} // namespace nivola::app
