/*
 * Checks the status item without a tray host: which symbol the settings select, how icons are
 * tinted, how rows are filled into a QMenu, where submenus open, and how a live item follows
 * changes. Most tests take their settings from the shared fixture, change them and read the result
 * back. Drawing is judged from pixels, through the relative luminance of icons and of a grabbed
 * menu, so the limits are ratios rather than exact colours. Work that the menu puts off, such as
 * rebuilding itself or deleting old submenus, is waited for with waitUntil.
 */
#include "app/layer.h"
#include "app/menu_icons.h"
#include "app/menu_renderer.h"
#include "app/status_item.h"
#include "app_fixtures.h"
#include "kit/dark_palette.h"
#include "kit/tinted_icon.h"
#include "support/qt_printers.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPainter>
#include <cmath>
#include <string>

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
                // Rain alone gives "storm" in the case above, so the lightning switch is on after
                // a launch and has to be turned off to get plain "rain".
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
                // The lightning switch stays on here, which would mean a storm for chosen rain;
                // "rain" can only come from the outside reading.
                s.setOutsideLightning(false);
                s.setOutside(ScreenWeather::rain);
            },
            u"rain"_s},
        {"a storm outside",
            [](AppSettings& s) {
                // The reverse of the case before: the switch is off, yet the outside reading still
                // makes it a storm.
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
                // The season's pick is not a choice of the user's, so while paused the symbol
                // falls back to "snow", as with nothing chosen, and not to "sakura".
                s.setMatchSeason(true);
                s.setSeasonPick(ScreenWeather::sakura);
                s.setGame(GameFound::steam);
            },
            u"snow"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        launchFresh();
        // settings() is asked for after launchFresh(), so no case holds on to settings from before
        // its own launch.
        c.setup(settings());
        EXPECT_EQ(statusSymbol(settings()), c.symbol);
    }
}

TEST_F(StatusItemTest, EveryIconTheMenuAndTheTrayNameIsThere)
{
    for (const char* name : {"snow", "storm", "rain", "sakura", "leaves", "fireflies", "starfall", "outside", "random",
             "minus-circle", "snowman", "logout"}) {
        SCOPED_TRACE(name);
        // An unknown name yields nullopt rather than an error, so a misspelt or unbundled icon
        // would otherwise only show as a gap in the menu.
        EXPECT_TRUE(tintedIcon(QString::fromLatin1(name), Qt::white, 16).has_value());
    }
}

// The relative luminance of a colour, and the contrast of two.
double luminance(const QColor& colour)
{
    // Undoes the sRGB encoding, since luminance adds up only in linear light: an encoded 0.5
    // becomes about 0.21.
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. The result
    // runs from 1 for equal colours to 1.05 / 0.05 = 21 for black on white.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every weather's tray icon reads on a light panel as on a dark one: a good share of what it
// draws stands out from the panel by 3:1 or more.
TEST_F(StatusItemTest, TheTrayIconKeepsItsContrastOnLightAndDarkPanels)
{
    const QColor panels[]{
        QColor(0xbe, 0xbe, 0xbe), QColor(0xef, 0xef, 0xef), QColor(0x30, 0x30, 0x30), QColor(0x1e, 0x3a, 0x5f)};
    for (const char* symbol : {"snow", "storm", "rain", "sakura", "leaves", "fireflies", "starfall"}) {
        for (const int size : {16, 22, 24}) {
            const QImage icon = trayIcon(QString::fromLatin1(symbol)).pixmap(size, size).toImage();
            // QIcon may hand out a pixmap of another size than asked for, and the loops below
            // address size × size pixels.
            ASSERT_EQ(icon.size(), QSize(size, size));
            for (const QColor& panel : panels) {
                SCOPED_TRACE(std::string(symbol) + " at " + std::to_string(size) + " on " + panel.name().toStdString());
                // The icon is laid over the panel's colour first, so that half-transparent pixels
                // are measured as the blend the user sees.
                QImage shown(icon.size(), QImage::Format_ARGB32);
                shown.fill(panel);
                QPainter painter(&shown);
                painter.drawImage(0, 0, icon);
                painter.end();
                int drawn = 0;
                int standing = 0;
                for (int y = 0; y < size; ++y) {
                    for (int x = 0; x < size; ++x) {
                        // The icon's own alpha decides what counts as drawn, because the composed
                        // image is opaque everywhere. Faint edge pixels are left out.
                        if (icon.pixelColor(x, y).alphaF() < 0.5)
                            continue;
                        ++drawn;
                        standing += contrast(shown.pixelColor(x, y), panel) >= 3 ? 1 : 0;
                    }
                }
                // Rules out an almost empty icon, at 16 pixels one with 16 or fewer drawn, and
                // keeps the division below from dividing by zero.
                ASSERT_GT(drawn, size);
                // Not every pixel has to stand out: of 100 drawn, 30 are enough. The cast matters,
                // as integer division would give 0 unless all of them did.
                EXPECT_GE(double(standing) / drawn, 0.3);
            }
        }
    }
}

TEST_F(StatusItemTest, ATintedIconTakesTheColourAndKeepsItsBackgroundClear)
{
    const auto icon = tintedIcon(u"minus-circle"_s, Qt::white, 16, 2.0);
    ASSERT_TRUE(icon);
    // 16 points at a ratio of 2.0 make 32 pixels a side, so (16, 16) below is the middle of the
    // image.
    EXPECT_EQ(icon->size(), QSize(32, 32));
    EXPECT_EQ(icon->devicePixelRatio(), 2.0);
    EXPECT_EQ(icon->pixelColor(16, 16), QColor(Qt::white)); // on the minus
    EXPECT_EQ(icon->pixelColor(0, 0).alpha(), 0); // outside the circle
    EXPECT_EQ(tintedIcon(u"no such icon"_s, Qt::white, 16), std::nullopt);
    EXPECT_TRUE(menuIcon(u"no such icon"_s, Qt::white).isNull());
}

// The brightest text of a row of the drawn menu, as relative luminance.
double brightest(const QImage& menu, const QRect& row)
{
    // The maximum, not the mean: letters cover only a small part of a row, and on a dark menu the
    // text is its brightest part.
    double most = 0;
    // QRect's bottom() and right() are the last pixels inside it, hence the inclusive loops.
    for (int y = row.top(); y <= row.bottom(); ++y) {
        for (int x = row.left(); x <= row.right(); ++x)
            most = std::max(most, luminance(menu.pixelColor(x, y)));
    }
    return most;
}

// On the program's dark menus a row that cannot be chosen is drawn dim, and a heading muted but
// plainer than a dimmed row; neither shines as the live rows do.
TEST_F(StatusItemTest, TheMenuDrawsDisabledRowsDimAndHeadingsAsHeadings)
{
    MenuItem live;
    live.kind = MenuItem::Kind::action;
    live.title = u"Every hour"_s;
    MenuItem heading;
    heading.kind = MenuItem::Kind::section;
    heading.title = u"How often"_s;
    // Copied from the live row, so that apart from the title only `enabled` can account for a
    // difference in brightness.
    MenuItem off = live;
    off.title = u"Off"_s;
    off.enabled = false;
    QMenu menu;
    menu.setPalette(darkPalette(menu.palette()));
    fillMenu(menu, {heading, live, off});
    // The rows need their layout before the grab, since actionGeometry() below has to match what
    // was drawn. grab() renders the menu without showing it.
    menu.adjustSize();
    const QImage drawn = menu.grab().toImage();
    const QList<QAction*> rows = menu.actions();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_FALSE(rows[0]->isEnabled()) << "a heading is not chosen";
    const double headingText = brightest(drawn, menu.actionGeometry(rows[0]));
    const double liveText = brightest(drawn, menu.actionGeometry(rows[1]));
    const double offText = brightest(drawn, menu.actionGeometry(rows[2]));
    EXPECT_GT(liveText, 0.8);
    EXPECT_LT(offText, 0.5 * liveText);
    // With live text at 1.0 and dimmed text at 0.4, a heading must lie between 0.52 and 0.8.
    EXPECT_GT(headingText, 1.3 * offText);
    EXPECT_LT(headingText, 0.8 * liveText);
}

// A submenu that would open over a menu it comes from opens on its parent's other side.
TEST(SubmenuPlace, KeepsClearOfTheMenusItComesFrom)
{
    const QRect screen(0, 0, 1920, 1080);
    const QRect top(1600, 28, 320, 450); // the tray's menu at the screen's right
    const QRect second(1400, 200, 200, 70); // opened to its left
    struct Case {
        const char* what = nullptr;
        QRect placed;
        // The menus it comes from, nearest first: the parent, then the parent's parent.
        std::vector<QRect> from;
        QPoint at;
    };
    // The parent's left side gives 1400 - 130 = 1270 in the first case; its right side, 1600,
    // would cover `top`. In the third, the left would be 100 - 130 = -30, off the screen, so it
    // goes to 100 + 200 = 300. A row 1900 wide fits on neither side and stays where it was placed.
    // The height on the screen never changes.
    const Case cases[]{
        {"over the menu two up", QRect(1600, 222, 130, 24), {second, top}, QPoint(1270, 222)},
        {"clear of them", QRect(1270, 222, 130, 24), {second, top}, QPoint(1270, 222)},
        {"over its parent, room on the right", QRect(150, 222, 130, 24), {QRect(100, 200, 200, 70)}, QPoint(300, 222)},
        {"no room on either side", QRect(10, 222, 1900, 24), {second, top}, QPoint(10, 222)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(submenuPlace(c.placed, c.from, screen), c.at) << c.what;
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
    // Put second, so that the checked snow row stays in front and the submenu is found at index 1
    // below.
    items.insert(items.begin() + 1, friends);
    QMenu menu;
    fillMenu(menu, items);
    const QList<QAction*> top = menu.actions();
    ASSERT_FALSE(top.isEmpty());
    EXPECT_EQ(top.front()->text(), u"Snow  \u2713"_s);

    QMenu* submenu = top.at(1)->menu();
    ASSERT_NE(submenu, nullptr);
    // Qt takes a single ampersand in an action's text as the mark of a shortcut letter; doubled,
    // it is shown as one.
    EXPECT_EQ(submenu->actions().front()->text(), u"Tom && Jerry"_s);
    EXPECT_FALSE(submenu->actions().front()->icon().isNull());
    EXPECT_EQ(top.back()->shortcut(), QKeySequence(QKeySequence::Quit));

    // Counts the submenus the menu still owns. Pending deleteLater() calls are carried out first,
    // so one already marked for deletion does not count.
    const auto submenus = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return menu.findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size();
    };
    const qsizetype before = submenus();
    // The second filling makes submenus of its own, so the count returns to `before` only once the
    // first set is deleted.
    fillMenu(menu, items);
    EXPECT_TRUE(test::waitUntil([&] { return submenus() == before; })) << "old submenus must go";
}

TEST_F(StatusItemTest, TheToggleAndTheDisabledRowsKeepTheirState)
{
    settings().setWeather(ScreenWeather::snow);
    // A game found while snow is chosen puts the checkable pause row at the front of the menu.
    settings().setGame(GameFound::steam);
    QMenu menu;
    fillMenu(menu, build());
    QAction* pause = menu.actions().front();
    EXPECT_TRUE(pause->isCheckable());
    EXPECT_TRUE(pause->isChecked());
    // trigger() unchecks the row as a click would and runs its action, which must reach the
    // setting.
    pause->trigger();
    EXPECT_FALSE(settings().pauseWhileGaming());

    // After a fresh launch no weather is chosen, so "Off" has nothing to switch off.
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
    // No check mark: snow is only the symbol shown while nothing is chosen.
    EXPECT_EQ(item.menu().actions().front()->text(), u"Snow"_s);

    // Changed from one of the menu's own actions: the menu is rebuilt after the action is done.
    QAction* other = nullptr;
    for (QAction* action : item.menu().actions()) {
        if (action->text() == u"Other weather"_s)
            other = action;
    }
    ASSERT_NE(other, nullptr);
    // The list leaves out snow, which the first row stands for, so rain is at 0 and the
    // thunderstorm at 1.
    other->menu()->actions().at(1)->trigger(); // "Thunderstorm"
    // A thunderstorm is stored as rain with lightning. The setting changes within trigger(), while
    // the symbol and the menu follow later and are waited for.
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
    // popup() returns at once, where exec() would hold the test until the menu closed.
    item.menu().popup(QPoint(10, 10));
    ASSERT_TRUE(test::waitUntil([&] { return item.menu().isVisible(); }));
    // Kept only to compare addresses: a rebuild would put another action in its place.
    QAction* first = item.menu().actions().front();
    settings().setWeather(ScreenWeather::rain);
    // Gives a rebuild queued by the change its chance to run, so that the check below means
    // something.
    QCoreApplication::processEvents();
    EXPECT_EQ(item.menu().actions().front(), first) << "rebuilt while open";
    item.menu().hide();
    // The front row is fetched anew at each try, since `first` may be gone after the rebuild.
    EXPECT_TRUE(test::waitUntil([&] { return item.menu().actions().front()->text() == u"Thunderstorm  \u2713"_s; }));
}

} // namespace
} // namespace nivola::app
