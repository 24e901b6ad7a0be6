/*
 * Drives the effects tab from both sides: clicks on the page must end up in the settings, and
 * changes to the settings must show on the page. Tiles, variants and the rainbow switch all write
 * to the same few settings, so one click may change the weather as well as its variant, and the
 * tests compare them together. The Dock's card depends instead on DockAccess, which here asks a
 * flag of the fixture.
 */
#include "core/app_settings.h"
#include "kit/capsule_button.h"
#include "kit/picture_tile.h"
#include "kit/wind_tiles.h"
#include "support/qt_printers.h"
#include "support/wait.h"
#include "windows/dock_access.h"
#include "windows/effects_tab.h"
#include "windows/layer.h"
#include "windows/tab_services.h"
#include "windows/two_ways.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace nivola::windows {
namespace {

using namespace Qt::StringLiterals;

class EffectsTabTest : public TabTest {
protected:
    // Builds a new page at each call, from the settings as they are at that moment. The fixed size
    // gives the parts a known room to be laid out in before they are clicked.
    EffectsTab& open()
    {
        page = std::make_unique<EffectsTab>(services, dockAccess);
        page->resize(1130, 800);
        page->show();
        return *page;
    }

    static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }
    void tap(ScreenWeather effect) { click(page->picture(effect)); }
    // Asks whether the widget would show whenever the page does: neither it nor a parent below the
    // page is hidden.
    bool shown(const QWidget* widget) const { return widget->isVisibleTo(page.get()); }
    // Collects the effects whose mark shows and, on the way, expects each tile's picked state to
    // agree with its mark. Each call is thus a check of its own.
    std::vector<ScreenWeather> marked() const
    {
        std::vector<ScreenWeather> result;
        for (const ScreenWeather effect : allCases<ScreenWeather>()) {
            if (shown(page->onMark(effect)))
                result.push_back(effect);
            EXPECT_EQ(page->picture(effect)->picked(), shown(page->onMark(effect)));
        }
        return result;
    }

    bool readable = true;
    // The flag is read when DockAccess asks, so changing it tells the page nothing until something
    // makes DockAccess ask again. The flag stands first so that it has its value before dockAccess
    // is built, and `page` stands last so that it is destroyed before the dockAccess it was given.
    DockAccess dockAccess{[this] { return readable; }};
    std::unique_ptr<EffectsTab> page;
};

TEST_F(EffectsTabTest, TilesVariantsAndTheRainbowChooseTheWeatherByTheirRules)
{
    struct Case {
        const char* what;
        Weather before;
        bool rainbowBefore;
        std::function<void()> act;
        Weather after;
        bool heavySnow;
        bool lightning;
        bool rainbow;
    };
    // The actions only run after open(), as they look their widget up through `page` at the moment
    // of the click.
    const auto tapTile = [this](ScreenWeather effect) { return [this, effect] { tap(effect); }; };
    // Option 1 is the second of the two ways, the one second() reports: heavy snow here, the
    // thunderstorm for rain.
    const auto heavy = [this] { click(page->snowWays()->option(1)); };
    const auto storm = [this] { click(page->rainWays()->option(1)); };
    const auto rainbow = [this] { click(page->rainbowSwitch()); };
    // The rainbow works one way only: switched on under sakura it writes both the rainbow and
    // rain, but switched off under sakura it clears the rainbow and leaves the weather alone.
    const std::vector<Case> cases{
        {"the chosen tile turns the weather off", ScreenWeather::leaves, false, tapTile(ScreenWeather::leaves),
            std::nullopt, false, false, false},
        {"another tile is chosen", ScreenWeather::snow, false, tapTile(ScreenWeather::fireflies),
            ScreenWeather::fireflies, false, false, false},
        {"a tile with nothing chosen", std::nullopt, false, tapTile(ScreenWeather::starfall), ScreenWeather::starfall,
            false, false, false},
        {"heavy snow under rain chooses snow", ScreenWeather::rain, false, heavy, ScreenWeather::snow, true, false,
            false},
        {"heavy snow under snow changes only the variant", ScreenWeather::snow, false, heavy, ScreenWeather::snow, true,
            false, false},
        {"a thunderstorm with nothing chosen", std::nullopt, false, storm, ScreenWeather::rain, false, true, false},
        {"the rainbow under sakura gives rain", ScreenWeather::sakura, false, rainbow, ScreenWeather::rain, false,
            false, true},
        {"the rainbow under rain", ScreenWeather::rain, false, rainbow, ScreenWeather::rain, false, false, true},
        {"the rainbow off keeps sakura", ScreenWeather::sakura, true, rainbow, ScreenWeather::sakura, false, false,
            false},
        {"the rainbow off keeps nothing chosen", std::nullopt, true, rainbow, std::nullopt, false, false, false},
    };
    open();
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        // One page serves all the cases, so what the last one left is cleared first. The weather
        // is set last, so that the case starts from its own whatever the setters before it do.
        settings.setHeavySnow(false);
        settings.setLightning(false);
        settings.setRainbow(each.rainbowBefore);
        settings.setWeather(each.before);
        each.act();
        EXPECT_EQ(settings.weather(), each.after);
        EXPECT_EQ(settings.heavySnow(), each.heavySnow);
        EXPECT_EQ(settings.lightning(), each.lightning);
        EXPECT_EQ(settings.rainbow(), each.rainbow);
        // The page follows what it wrote.
        EXPECT_EQ(page->snowWays()->second(), each.heavySnow);
        EXPECT_EQ(page->rainWays()->second(), each.lightning);
        EXPECT_EQ(page->rainbowSwitch()->isChecked(), each.rainbow);
        // The comparison is with the whole list, so a tile left marked by an earlier case fails
        // here too.
        EXPECT_EQ(marked(), each.after ? std::vector{*each.after} : std::vector<ScreenWeather>{});
    }
}

TEST_F(EffectsTabTest, TheTurnOffButtonShowsWhileAnEffectOrAModeIsOn)
{
    open();
    settings.turnOffEffects();
    EXPECT_FALSE(shown(page->turnOffButton()));

    settings.setWeather(ScreenWeather::rain);
    EXPECT_TRUE(shown(page->turnOffButton()));
    tap(ScreenWeather::rain);
    EXPECT_FALSE(shown(page->turnOffButton()));

    // A mode on its own: no tile is chosen, and the button turns the mode off.
    settings.setMatchWeather(true);
    settings.setWeather(std::nullopt);
    // Clearing the weather must leave the mode on; otherwise the checks below would have no mode
    // to look at.
    ASSERT_TRUE(settings.matchWeather());
    EXPECT_TRUE(marked().empty());
    EXPECT_TRUE(shown(page->turnOffButton()));
    click(page->turnOffButton());
    EXPECT_FALSE(settings.matchWeather());
    EXPECT_FALSE(shown(page->turnOffButton()));

    // Choosing an effect turns the modes off, but the effect keeps the button.
    settings.setRandomWeather(true);
    tap(ScreenWeather::snow);
    EXPECT_FALSE(settings.randomWeather());
    // The mode has just gone off and snow has come on, so the button stays, now for the effect.
    EXPECT_TRUE(shown(page->turnOffButton()));
    click(page->turnOffButton());
    EXPECT_EQ(settings.weather(), std::nullopt);
}

// A click anywhere on the rainbow's capsule, its word too, flips the rainbow; the rain tile under
// it never hears it.
TEST_F(EffectsTabTest, TheWholeRainbowCapsuleTogglesTheRainbow)
{
    open();
    settings.setWeather(ScreenWeather::rain);
    settings.setRainbow(false);
    QWidget* capsule = page->rainbowSwitch()->parentWidget();
    ASSERT_NE(capsule, nullptr);
    const QPoint word(12, capsule->height() / 2); // on "Rainbow", left of the switch
    // Keeps the point off the switch itself: a click on the switch would say nothing about the
    // rest of the capsule.
    ASSERT_LT(word.x(), page->rainbowSwitch()->geometry().left());
    QTest::mouseClick(capsule, Qt::LeftButton, {}, word);
    EXPECT_TRUE(settings.rainbow());
    EXPECT_EQ(settings.weather(), ScreenWeather::rain) << "the rain stays";
    QTest::mouseClick(capsule, Qt::LeftButton, {}, word);
    EXPECT_FALSE(settings.rainbow());
    EXPECT_EQ(settings.weather(), ScreenWeather::rain);
    // Under sakura it brings the rain, as the switch does.
    settings.setWeather(ScreenWeather::sakura);
    QTest::mouseClick(capsule, Qt::LeftButton, {}, word);
    EXPECT_TRUE(settings.rainbow());
    EXPECT_EQ(settings.weather(), ScreenWeather::rain);
}

// "Turn off effects" coming and going moves nothing below the heading.
TEST_F(EffectsTabTest, TheGridKeepsItsPlaceWhenTheTurnOffButtonComesOrGoes)
{
    open();
    const auto gridTop = [this] {
        // Showing or hiding a widget only posts a layout request. It is delivered here, or the
        // position read would still be the old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Mapped to the page, because the picture's own y is relative to its parent and would miss
        // a shift of that parent.
        return page->picture(ScreenWeather::snow)->mapTo(page.get(), QPoint(0, 0)).y();
    };
    settings.turnOffEffects();
    const int without = gridTop();
    settings.setWeather(ScreenWeather::snow);
    ASSERT_TRUE(shown(page->turnOffButton()));
    EXPECT_EQ(gridTop(), without);
    settings.setWeather(std::nullopt);
    // A mode with no effect chosen is the other way for the button to come, so it is measured as
    // well.
    settings.setMatchSeason(true);
    EXPECT_EQ(gridTop(), without);
    settings.turnOffEffects();
    EXPECT_EQ(gridTop(), without);
}

TEST_F(EffectsTabTest, TheSnowTileShowsTheWindWhileSnowIsChosen)
{
    settings.setWind(Wind::none);
    settings.setWeather(ScreenWeather::rain);
    // Rain is chosen before the page is built, so this checks its first state; the changes below
    // check that it follows.
    open();
    EXPECT_FALSE(shown(page->windTiles()));
    EXPECT_TRUE(shown(page->symbol(ScreenWeather::snow)));

    settings.setWeather(ScreenWeather::snow);
    ASSERT_TRUE(shown(page->windTiles()));
    EXPECT_FALSE(shown(page->symbol(ScreenWeather::snow)));
    // The wind tiles stand inside the picture.
    const PictureTile* snow = page->picture(ScreenWeather::snow);
    EXPECT_TRUE(snow->pictureArea().contains(QRectF(page->windTiles()->geometry())));

    // Snow is chosen already, so a click that also reached the snow tile would turn the weather
    // off. That it stays shows the wind tile keeps the click to itself.
    click(page->windTiles()->tile(Wind::strongRight));
    EXPECT_EQ(settings.wind(), Wind::strongRight);
    EXPECT_EQ(settings.weather(), ScreenWeather::snow);
    settings.setWind(Wind::gentleLeft);
    EXPECT_EQ(page->windTiles()->wind(), Wind::gentleLeft);

    settings.setWeather(ScreenWeather::starfall);
    EXPECT_FALSE(shown(page->windTiles()));
    EXPECT_TRUE(shown(page->symbol(ScreenWeather::snow)));
}

TEST_F(EffectsTabTest, TheDockCardShowsOnlyWhileTheDockCannotBeRead)
{
    readable = false;
    // Makes DockAccess ask the flag before the page is built, so that the card is there from the
    // start.
    dockAccess.refresh();
    open();
    ASSERT_TRUE(shown(page->dockCard()));
    // It says why and offers nothing to press.
    EXPECT_TRUE(page->dockCard()->findChildren<CapsuleButton*>().isEmpty());

    // Coming back to the program asks again. Offscreen, the application turns active once a
    // process, at its first window: the turn back is told as the platform tells it.
    readable = true;
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    // The card is waited for rather than checked at once, so it need not go within the signal
    // itself.
    EXPECT_TRUE(test::waitUntil([&] { return !shown(page->dockCard()); }));

    // The flag still says readable: being told so directly is enough to bring the card back,
    // without asking.
    dockAccess.setAllowed(false);
    EXPECT_TRUE(shown(page->dockCard()));
}

} // namespace
} // namespace nivola::windows
