#include "app/layer.h"
#include "app/menu_icons.h"
#include "app/menu_renderer.h"
#include "app/status_item.h"
#include "app_fixtures.h"
#include "kit/tinted_icon.h"
#include "support/qt_printers.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QMenu>

namespace nivola::app {
namespace {

using namespace Qt::StringLiterals;
using Arrange = std::function<void(AppSettings&)>;

class StatusItemTest : public test::MenuTest { };

TEST_F(StatusItemTest, TheSymbolFollowsTheWeatherOnScreen)
{
    struct Case {
        const char* state;
        Arrange setup;
        QString symbol;
    };
    const Case cases[]{
        {"nothing", [](AppSettings&) {}, u"snow"_s},
        {"snow", [](AppSettings& s) { s.setWeather(ScreenWeather::snow); }, u"snow"_s},
        {"a thunderstorm", [](AppSettings& s) { s.setWeather(ScreenWeather::rain); }, u"storm"_s},
        {"rain",
            [](AppSettings& s) {
                s.setWeather(ScreenWeather::rain);
                s.setLightning(false);
            },
            u"rain"_s},
        {"sakura", [](AppSettings& s) { s.setWeather(ScreenWeather::sakura); }, u"sakura"_s},
        {"leaves", [](AppSettings& s) { s.setWeather(ScreenWeather::leaves); }, u"leaves"_s},
        {"fireflies", [](AppSettings& s) { s.setWeather(ScreenWeather::fireflies); }, u"fireflies"_s},
        {"starfall", [](AppSettings& s) { s.setWeather(ScreenWeather::starfall); }, u"starfall"_s},
        // Outside, the reading decides about lightning, not the switch.
        {"rain outside without lightning",
            [](AppSettings& s) {
                s.setMatchWeather(true);
                s.setOutsideLightning(false);
                s.setOutside(ScreenWeather::rain);
            },
            u"rain"_s},
        {"a storm outside",
            [](AppSettings& s) {
                s.setLightning(false);
                s.setMatchWeather(true);
                s.setOutside(ScreenWeather::rain);
                s.setOutsideLightning(true);
            },
            u"storm"_s},
        // Paused, the chosen weather keeps its symbol; a paused mode has nothing chosen.
        {"leaves paused for a game",
            [](AppSettings& s) {
                s.setWeather(ScreenWeather::leaves);
                s.setGame(GameFound::steam);
            },
            u"leaves"_s},
        {"a season of sakura paused for a game",
            [](AppSettings& s) {
                s.setMatchSeason(true);
                s.setSeasonPick(ScreenWeather::sakura);
                s.setGame(GameFound::steam);
            },
            u"snow"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        launchFresh();
        c.setup(settings());
        EXPECT_EQ(statusSymbol(settings()), c.symbol);
    }
}

TEST_F(StatusItemTest, EveryIconTheMenuAndTheTrayNameIsThere)
{
    for (const char* name : {"snow", "storm", "rain", "sakura", "leaves", "fireflies", "starfall", "outside", "random",
             "minus-circle", "snowman", "logout"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(tintedIcon(QString::fromLatin1(name), Qt::white, 16).has_value());
    }
}

TEST_F(StatusItemTest, ATintedIconTakesTheColourAndKeepsItsBackgroundClear)
{
    const auto icon = tintedIcon(u"minus-circle"_s, Qt::white, 16, 2.0);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), QSize(32, 32));
    EXPECT_EQ(icon->devicePixelRatio(), 2.0);
    EXPECT_EQ(icon->pixelColor(16, 16), QColor(Qt::white)); // on the minus
    EXPECT_EQ(icon->pixelColor(0, 0).alpha(), 0); // outside the circle
    EXPECT_EQ(tintedIcon(u"no such icon"_s, Qt::white, 16), std::nullopt);
    EXPECT_TRUE(menuIcon(u"no such icon"_s, Qt::white).isNull());
}

TEST_F(StatusItemTest, TheMenuShowsTitlesUnchangedAndRefillsCleanly)
{
    settings().setWeather(ScreenWeather::snow);
    std::vector<MenuItem> items = build();
    // A title with an ampersand and an icon, in a submenu of its own.
    MenuItem friendRow;
    friendRow.kind = MenuItem::Kind::action;
    friendRow.title = u"Tom & Jerry"_s;
    friendRow.icon = MenuIcon::named(u"snowman"_s, Qt::white);
    MenuItem friends;
    friends.kind = MenuItem::Kind::submenu;
    friends.title = u"Friends"_s;
    friends.children = {friendRow};
    items.insert(items.begin() + 1, friends);
    QMenu menu;
    fillMenu(menu, items);
    const QList<QAction*> top = menu.actions();
    ASSERT_FALSE(top.isEmpty());
    EXPECT_EQ(top.front()->text(), u"Snow  \u2713"_s);

    QMenu* submenu = top.at(1)->menu();
    ASSERT_NE(submenu, nullptr);
    EXPECT_EQ(submenu->actions().front()->text(), u"Tom && Jerry"_s);
    EXPECT_FALSE(submenu->actions().front()->icon().isNull());
    EXPECT_EQ(top.back()->shortcut(), QKeySequence(QKeySequence::Quit));

    const auto submenus = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return menu.findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size();
    };
    const qsizetype before = submenus();
    fillMenu(menu, items);
    EXPECT_TRUE(test::waitUntil([&] { return submenus() == before; })) << "old submenus must go";
}

TEST_F(StatusItemTest, TheToggleAndTheDisabledRowsKeepTheirState)
{
    settings().setWeather(ScreenWeather::snow);
    settings().setGame(GameFound::steam);
    QMenu menu;
    fillMenu(menu, build());
    QAction* pause = menu.actions().front();
    EXPECT_TRUE(pause->isCheckable());
    EXPECT_TRUE(pause->isChecked());
    pause->trigger();
    EXPECT_FALSE(settings().pauseWhileGaming());

    launchFresh();
    fillMenu(menu, build());
    for (QAction* action : menu.actions()) {
        if (action->text() == u"Off"_s) {
            EXPECT_FALSE(action->isEnabled());
        }
    }
}

TEST_F(StatusItemTest, TheTrayMenuAndIconFollowTheSettings)
{
    StatusItem item(settings(), events(), actions);
    EXPECT_EQ(item.symbol(), u"snow"_s);
    EXPECT_EQ(item.menu().actions().front()->text(), u"Snow"_s);

    // Changed from one of the menu's own actions: the menu is rebuilt after the action is done.
    QAction* other = nullptr;
    for (QAction* action : item.menu().actions()) {
        if (action->text() == u"Other weather"_s)
            other = action;
    }
    ASSERT_NE(other, nullptr);
    other->menu()->actions().at(1)->trigger(); // "Thunderstorm"
    EXPECT_EQ(settings().weather(), ScreenWeather::rain);
    EXPECT_TRUE(test::waitUntil([&] { return item.symbol() == u"storm"_s; }));
    EXPECT_EQ(item.menu().actions().front()->text(), u"Thunderstorm  \u2713"_s);
    // No tray host offscreen: nothing to point at.
    EXPECT_EQ(statusItemFrame(), std::nullopt);
}

// What changes while the menu is open does not move its rows under the user's pointer: the menu
// is built anew once it has closed.
TEST_F(StatusItemTest, AnOpenMenuIsBuiltAnewOnceItCloses)
{
    StatusItem item(settings(), events(), actions);
    item.menu().popup(QPoint(10, 10));
    ASSERT_TRUE(test::waitUntil([&] { return item.menu().isVisible(); }));
    QAction* first = item.menu().actions().front();
    settings().setWeather(ScreenWeather::rain);
    QCoreApplication::processEvents();
    EXPECT_EQ(item.menu().actions().front(), first) << "rebuilt while open";
    item.menu().hide();
    EXPECT_TRUE(test::waitUntil([&] { return item.menu().actions().front()->text() == u"Thunderstorm  \u2713"_s; }));
}

} // namespace
} // namespace nivola::app
