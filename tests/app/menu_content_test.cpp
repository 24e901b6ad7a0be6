/*
 * Compares the tray menu's rows with the settings behind them, and runs rows to see which settings
 * and events follow. MenuContent is built anew from the settings each time, so a test changes a
 * setting or clicks, then calls build() again for the new rows. Two things decide the rows: what
 * the user chose sets the weather row and its tick, while what is actually shown brings in the
 * groups that belong to snow. The tables start each row from a fresh launch where settings would
 * otherwise carry over.
 */
#include "app/layer.h"
#include "app_fixtures.h"
#include "support/qt_printers.h"

#include <functional>

namespace nivola::app {
namespace {

using namespace Qt::StringLiterals;
using Arrange = std::function<void(AppSettings&)>;

// Part of a checked row's text in the lists and paths here. A click path has to include it while
// the row is checked.
const QString tick = u"  \u2713"_s;
// The rows that close the menu in each state of the table below.
const QStringList tail{u"---"_s, u"Open Home"_s, u"---"_s, u"Quit Nivola"_s};
// The modes with none checked. States with a checked mode, or a line beneath one, spell their rows
// out.
const QStringList modes{u"Match my weather"_s, u"Random weather"_s, u"Match the season"_s, u"Off"_s};
// Comes with snow on the screen. It starts with its own separator, so it is added straight after
// the weather row.
const QStringList visitors{u"---"_s, u"Send snowplough"_s, u"Send snowmen"_s, u"Send Yeti"_s, u"Send elves"_s,
    u"Send Santa"_s, u"Send train"_s, u"Send a train to a friend"_s, u"---"_s, u"Play a game"_s, u"Decorate"_s};

class MenuContentTest : public test::MenuTest { };

// Whole lists are compared, so order, separators and surplus rows count too. Snow on the screen
// adds the visitors, Wind and the two "behind windows" rows; the other effects keep the short
// menu.
TEST_F(MenuContentTest, ShowsTheRowsOfEachSettingsState)
{
    struct Case {
        const char* state;
        Arrange setup;
        QStringList rows;
    };
    const Case cases[]{
        {"nothing chosen", [](AppSettings&) {}, QStringList{u"Snow"_s, u"---"_s, u"Other weather"_s} + modes + tail},
        {"snow", [](AppSettings& s) { s.setWeather(ScreenWeather::snow); },
            QStringList{u"Snow"_s + tick} + visitors + QStringList{u"---"_s, u"Other weather"_s, u"Wind"_s} + modes
                + QStringList{u"---"_s, u"Behind windows"_s + tick, u"Snowmen and trees behind windows"_s} + tail},
        {"heavy snow",
            [](AppSettings& s) {
                s.setWeather(ScreenWeather::snow);
                // Heavy snow is snow with a second switch, not a weather of its own, so the same
                // groups appear.
                s.setHeavySnow(true);
            },
            QStringList{u"Heavy snow"_s + tick} + visitors + QStringList{u"---"_s, u"Other weather"_s, u"Wind"_s}
                + modes + QStringList{u"---"_s, u"Behind windows"_s + tick, u"Snowmen and trees behind windows"_s}
                + tail},
        {"thunderstorm", [](AppSettings& s) { s.setWeather(ScreenWeather::rain); },
            QStringList{u"Thunderstorm"_s + tick, u"---"_s, u"Other weather"_s} + modes + tail},
        {"rain",
            [](AppSettings& s) {
                s.setWeather(ScreenWeather::rain);
                // Rain has lightning unless it is switched off, which is why the row above reads
                // Thunderstorm and this one Rain.
                s.setLightning(false);
            },
            QStringList{u"Rain"_s + tick, u"---"_s, u"Other weather"_s} + modes + tail},
        {"sakura", [](AppSettings& s) { s.setWeather(ScreenWeather::sakura); },
            QStringList{u"Sakura"_s + tick, u"---"_s, u"Other weather"_s} + modes + tail},
        {"the weather outside, raining",
            [](AppSettings& s) {
                s.setMatchWeather(true);
                // It rains on the screen, yet the weather row is an unchecked Snow: that row
                // follows the user's choice, and a mode is not a choice of effect.
                s.setOutside(ScreenWeather::rain);
            },
            QStringList{u"Snow"_s, u"---"_s, u"Other weather"_s, u"Match my weather"_s + tick, u"Random weather"_s,
                u"Match the season"_s, u"Off"_s}
                + tail},
        // No answer from outside: a line under the mode says so, and the weather shown before stays.
        {"the weather outside out of reach",
            [](AppSettings& s) {
                s.setWeather(ScreenWeather::rain);
                s.setMatchWeather(true);
                s.setOutsideUnreachable(true);
            },
            QStringList{u"Snow"_s, u"---"_s, u"Other weather"_s, u"Match my weather"_s + tick,
                u"Can't reach the weather outside"_s, u"Random weather"_s, u"Match the season"_s, u"Off"_s}
                + tail},
        // Snow shown by a mode, not chosen: the snow groups come, the weather row stays unchecked.
        {"a random pick of snow",
            [](AppSettings& s) {
                s.setRandomWeather(true);
                s.setRandomPick(ScreenWeather::snow);
            },
            QStringList{u"Snow"_s} + visitors
                + QStringList{u"---"_s, u"Other weather"_s, u"Wind"_s, u"Match my weather"_s,
                    u"Random weather"_s + tick, u"Match the season"_s, u"Off"_s, u"---"_s, u"Behind windows"_s + tick,
                    u"Snowmen and trees behind windows"_s}
                + tail},
        // Paused for a game: nothing shown, and the switch that lets the weather back on top.
        {"paused for a game",
            [](AppSettings& s) {
                s.setWeather(ScreenWeather::snow);
                // The choice of snow keeps its tick, but as nothing is shown during the game, the
                // visitors, Wind and "behind windows" rows are absent.
                s.setGame(GameFound::steam);
            },
            QStringList{u"Pause while gaming"_s, u"---"_s, u"Snow"_s + tick, u"---"_s, u"Other weather"_s} + modes
                + tail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // Without a fresh launch, switches set by one row, such as lightning, would still hold in
        // the next.
        launchFresh();
        c.setup(settings());
        EXPECT_EQ(test::titles(build()), c.rows);
    }
}

TEST_F(MenuContentTest, TheWeatherRowTakesTheTintOfWhatIsChosen)
{
    settings().setWeather(ScreenWeather::snow);
    EXPECT_EQ(build().front().icon.colour, QColor::fromRgbF(0.35f, 0.7f, 1.0f));
    settings().setHeavySnow(true);
    // Copied, because the list that build() returns is gone at the end of this statement.
    const MenuItem row = build().front();
    // Both kinds of snow share the glyph and differ by tint.
    EXPECT_EQ(row.icon.name, u"snow"_s);
    EXPECT_EQ(row.icon.colour, MenuContent::heavyBlue());
    EXPECT_EQ(row.kind, MenuItem::Kind::submenu);
    // The row itself bears the title of the chosen kind, while its submenu offers both and ticks
    // that one.
    EXPECT_EQ(test::titles(row.children), (QStringList{u"Snow"_s, u"Heavy snow"_s + tick}));
}

// Clicking a checked effect clears the choice, and clicking its sibling swaps the two. Rain and
// thunderstorm are one weather told apart by lightning: "Rain" over a thunderstorm keeps
// ScreenWeather::rain and turns lightning off, while the checked "Thunderstorm" clears the weather
// and leaves lightning on.
TEST_F(MenuContentTest, ACheckedEffectRowSwitchesTheEffectOff)
{
    struct Case {
        const char* click;
        Arrange setup;
        // The titles from the top of the menu down to the clicked row. Sakura has one step, as its
        // weather row has no second kind to offer.
        QStringList path;
        Weather weather;
        bool heavySnow;
        bool lightning;
        // The snow rows report their bare name, the others "other weather:" and theirs, even when
        // clicked in the weather row.
        QString event;
    };
    const auto snow = [](AppSettings& s) { s.setWeather(ScreenWeather::snow); };
    const auto heavy = [](AppSettings& s) {
        s.setWeather(ScreenWeather::snow);
        s.setHeavySnow(true);
    };
    const auto storm = [](AppSettings& s) { s.setWeather(ScreenWeather::rain); };
    const Case cases[]{
        {"the checked snow row", snow, {u"Snow"_s + tick, u"Snow"_s + tick}, std::nullopt, false, true, u"snow"_s},
        {"heavy snow over snow", snow, {u"Snow"_s + tick, u"Heavy snow"_s}, ScreenWeather::snow, true, true,
            u"heavy snow"_s},
        {"the checked heavy snow row", heavy, {u"Heavy snow"_s + tick, u"Heavy snow"_s + tick}, std::nullopt, false,
            true, u"heavy snow"_s},
        {"snow over heavy snow", heavy, {u"Heavy snow"_s + tick, u"Snow"_s}, ScreenWeather::snow, false, true,
            u"snow"_s},
        {"rain over a thunderstorm", storm, {u"Thunderstorm"_s + tick, u"Rain"_s}, ScreenWeather::rain, false, false,
            u"other weather:rain"_s},
        {"the checked thunderstorm row", storm, {u"Thunderstorm"_s + tick, u"Thunderstorm"_s + tick}, std::nullopt,
            false, true, u"other weather:thunderstorm"_s},
        {"the chosen sakura", [](AppSettings& s) { s.setWeather(ScreenWeather::sakura); }, {u"Sakura"_s + tick},
            std::nullopt, false, true, u"other weather:sakura"_s},
        {"a thunderstorm from nothing", [](AppSettings& s) { s.setLightning(false); },
            {u"Other weather"_s, u"Thunderstorm"_s}, ScreenWeather::rain, false, true, u"other weather:thunderstorm"_s},
        {"leaves over snow", snow, {u"Other weather"_s, u"Leaves"_s}, ScreenWeather::leaves, false, true,
            u"other weather:leaves"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click);
        launchFresh();
        c.setup(settings());
        ASSERT_TRUE(click(c.path));
        EXPECT_EQ(settings().weather(), c.weather);
        EXPECT_EQ(settings().heavySnow(), c.heavySnow);
        EXPECT_EQ(settings().lightning(), c.lightning);
        // A path of two steps gives one event: opening the submenu is not reported.
        EXPECT_EQ(menuClicks(), QStringList{c.event});
        // Switched off, the weather row is the unchecked snow again.
        if (!c.weather) {
            EXPECT_EQ(build().front().title, u"Snow"_s);
        }
    }
}

// Eight rows in a fixed order, less those the weather row already offers. Rain takes Thunderstorm
// with it, which leaves six; sakura stands alone and leaves seven. With nothing chosen the weather
// row stands for snow, so both snow rows are left out.
TEST_F(MenuContentTest, OtherWeatherListsEveryEffectButTheOneInTheWeatherRow)
{
    struct Case {
        Weather chosen;
        QStringList rows;
    };
    const Case cases[]{
        {std::nullopt, {u"Rain"_s, u"Thunderstorm"_s, u"Sakura"_s, u"Leaves"_s, u"Fireflies"_s, u"Starfall"_s}},
        {ScreenWeather::rain, {u"Snow"_s, u"Heavy snow"_s, u"Sakura"_s, u"Leaves"_s, u"Fireflies"_s, u"Starfall"_s}},
        {ScreenWeather::sakura,
            {u"Snow"_s, u"Heavy snow"_s, u"Rain"_s, u"Thunderstorm"_s, u"Leaves"_s, u"Fireflies"_s, u"Starfall"_s}},
        {ScreenWeather::starfall,
            {u"Snow"_s, u"Heavy snow"_s, u"Rain"_s, u"Thunderstorm"_s, u"Sakura"_s, u"Leaves"_s, u"Fireflies"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows.join(u", "_s).toStdString());
        launchFresh();
        settings().setWeather(c.chosen);
        // Kept in a variable because findItem returns a pointer into this list.
        const std::vector<MenuItem> items = build();
        const MenuItem* other = test::findItem(items, {u"Other weather"_s});
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(test::titles(other->children), c.rows);
        // The submenu keeps this glyph whatever is chosen, even with rain out of its list.
        EXPECT_EQ(other->icon.name, u"rain"_s);
    }
}

// A mode counts as something on, even with no effect chosen, so each of the three enables the row
// by itself.
TEST_F(MenuContentTest, OffIsDisabledWhileNothingIsOnAndTurnsEverythingOff)
{
    struct Case {
        const char* state;
        Arrange setup;
        bool enabled;
    };
    const Case cases[]{
        {"nothing", [](AppSettings&) {}, false},
        {"an effect", [](AppSettings& s) { s.setWeather(ScreenWeather::fireflies); }, true},
        {"the weather outside", [](AppSettings& s) { s.setMatchWeather(true); }, true},
        {"a random weather", [](AppSettings& s) { s.setRandomWeather(true); }, true},
        {"the season", [](AppSettings& s) { s.setMatchSeason(true); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        launchFresh();
        c.setup(settings());
        const std::vector<MenuItem> items = build();
        const MenuItem* off = test::findItem(items, {u"Off"_s});
        ASSERT_NE(off, nullptr);
        EXPECT_EQ(off->enabled, c.enabled);
        if (!c.enabled)
            continue;
        off->run();
        EXPECT_EQ(settings().weather(), std::nullopt);
        // One click ends whichever mode was on, along with any chosen effect.
        EXPECT_FALSE(settings().matchWeather() || settings().randomWeather() || settings().matchSeason());
        EXPECT_EQ(menuClicks(), QStringList{u"off"_s});
    }
}

// Walks from a chosen effect through the three modes. Each mode switched on clears what was on
// before it, and clicking a checked mode switches it off.
TEST_F(MenuContentTest, TheModesToggleOneSwitchEach)
{
    settings().setWeather(ScreenWeather::snow);
    ASSERT_TRUE(click({u"Match the season"_s}));
    EXPECT_TRUE(settings().matchSeason());
    EXPECT_EQ(settings().weather(), std::nullopt); // the modes and a chosen effect exclude each other
    ASSERT_TRUE(click({u"Random weather"_s}));
    EXPECT_TRUE(settings().randomWeather());
    EXPECT_FALSE(settings().matchSeason());
    // The row is checked by now, so its title in the path carries the tick.
    ASSERT_TRUE(click({u"Random weather"_s + tick}));
    EXPECT_FALSE(settings().randomWeather());
    ASSERT_TRUE(click({u"Match my weather"_s}));
    EXPECT_TRUE(settings().matchWeather());
    // Switching a mode on and off reports the same name, hence "random weather" twice.
    EXPECT_EQ(menuClicks(),
        (QStringList{u"match season"_s, u"random weather"_s, u"random weather"_s, u"match my weather"_s}));
}

TEST_F(MenuContentTest, TheLineThatTheWeatherOutsideIsOutOfReachIsNoChoice)
{
    settings().setMatchWeather(true);
    settings().setOutsideUnreachable(true);
    const std::vector<MenuItem> items = build();
    const MenuItem* line = test::findItem(items, {u"Can't reach the weather outside"_s});
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->enabled);
    // The row has no action at all, besides being disabled.
    EXPECT_FALSE(line->run);
}

// The two switches start in opposite states, so the first row covers switching off and the second
// switching on.
TEST_F(MenuContentTest, TheBehindWindowsPairReportsItsSwitchesAsFromTheMenu)
{
    settings().setWeather(ScreenWeather::snow);
    struct Case {
        QString title;
        std::function<bool()> read;
        QString item;
        QString report;
    };
    const Case cases[]{
        {u"Behind windows"_s + tick, [&] { return settings().behindWindows(); }, u"behind windows"_s,
            u"behind windows off"_s},
        {u"Snowmen and trees behind windows"_s, [&] { return settings().thingsBehindWindows(); },
            u"things behind windows"_s, u"things behind windows on"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        // Drops what came before this click, so that the two events expected below are the whole
        // list.
        events().events.clear();
        const bool before = c.read();
        ASSERT_TRUE(click({c.title}));
        EXPECT_NE(c.read(), before);
        // A click gives two events in this order: the menu's own, then the switch's, which says
        // where the change came from.
        ASSERT_EQ(events().names(), (QStringList{u"menu clicked"_s, c.report}));
        EXPECT_EQ(events().events[0].properties.value(u"item"_s), c.item);
        EXPECT_EQ(events().events[1].properties.value(u"from"_s), u"menu"_s);
        // "menu" holds for this one change. If it stayed, a later change in the settings window
        // would be reported as coming from the menu.
        EXPECT_EQ(settings().switchedFrom(), u"settings"_s);
    }
}

TEST_F(MenuContentTest, TheWindSubmenuShowsEachWindWithItsGlyph)
{
    settings().setWeather(ScreenWeather::snow);
    settings().setWind(Wind::gentleRight);
    const std::vector<MenuItem> items = build();
    const MenuItem* wind = test::findItem(items, {u"Wind"_s});
    ASSERT_NE(wind, nullptr);
    EXPECT_EQ(wind->icon.kind, MenuIcon::Kind::wind);
    EXPECT_EQ(wind->icon.wind, Wind::gentleRight);
    EXPECT_EQ(test::titles(wind->children),
        (QStringList{u"No wind"_s, u"Breeze to the left"_s, u"Strong wind to the left"_s,
            u"Breeze to the right"_s + tick, u"Strong wind to the right"_s, u"Changing wind"_s}));
    // Indexes follow the titles listed above: 2 is "Strong wind to the left", and 5, run below, is
    // "Changing wind".
    EXPECT_EQ(wind->children[2].icon.wind, Wind::strongLeft);

    wind->children[5].run();
    EXPECT_EQ(settings().wind(), Wind::changing);
    EXPECT_EQ(menuClicks(), QStringList{u"wind:changing"_s});
}

// The game stays set throughout, so it is the switch alone that brings the weather back.
TEST_F(MenuContentTest, UntickingPauseWhileGamingLetsTheWeatherBack)
{
    settings().setWeather(ScreenWeather::snow);
    settings().setGame(GameFound::category);
    const std::vector<MenuItem> items = build();
    ASSERT_EQ(items.front().kind, MenuItem::Kind::toggle);
    EXPECT_TRUE(items.front().checked);
    // Running a checked toggle switches it off.
    items.front().run();
    EXPECT_FALSE(settings().pauseWhileGaming());
    EXPECT_EQ(settings().shownWeather(), ScreenWeather::snow);
    EXPECT_TRUE(menuClicks().isEmpty()); // the switch reports itself
    // The pause row has left the top although the game is still found, and the weather row is
    // first again.
    EXPECT_EQ(build().front().title, u"Snow"_s + tick);
}

} // namespace
} // namespace nivola::app
