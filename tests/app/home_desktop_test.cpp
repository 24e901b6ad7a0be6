#include "app/layer.h"
#include "app_fixtures.h"
#include "delegate_fixtures.h"
#include "desktop_fixtures.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include "app/desk_christmas_news.h"
#include "app/nivola_app.h"
#include "kit/falling_snow.h"
#include "kit/picture_tile.h"
#include "platform/case_names.h"
#include "platform/render_surface.h"
#include "platform/x11/connection.h"
#include "texts/language.h"
#include "weather/snow_controller.h"
#include "weather/snow_screen.h"
#include "windows/effects_tab.h"
#include "windows/general_pane.h"
#include "windows/ground_strip.h"
#include "windows/main_view.h"
#include "windows/screen_saver_tab.h"
#include "windows/settings_tab.h"
#include "windows/tab_bar.h"

#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace nivola::app {
namespace {

using namespace Qt::StringLiterals;

// The root's window list of `property`, as the window manager keeps it.
std::vector<xcb_window_t> rootList(const char* property)
{
    xcb_connection_t* c = x11::connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    x11::Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom(property), XCB_ATOM_WINDOW, 0, 4096), nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    return {windows, windows + xcb_get_property_value_length(reply.get()) / 4};
}

bool listed(xcb_window_t window)
{
    const auto clients = rootList("_NET_CLIENT_LIST");
    return std::ranges::find(clients, window) != clients.end();
}

bool viewable(xcb_window_t window)
{
    xcb_connection_t* c = x11::connection();
    x11::Reply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Tells whether a menu went while it still handled a mouse release: a release sets `handling`,
// and a call queued at that moment clears it, which runs only once the release is done. A menu
// deleted while its release runs goes on using its own freed memory.
class ReleaseWatch final : public QObject {
public:
    explicit ReleaseWatch(QMenu& menu)
    {
        menu.installEventFilter(this);
        connect(&menu, &QObject::destroyed, this, [this] { goneInside = goneInside || m_handling; });
    }

    bool goneInside = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            m_handling = true;
            QMetaObject::invokeMethod(
                this, [this] { m_handling = false; }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_handling = false;
};

// The program, started quietly with onboarding done, its real main window in the session.
class HomeDesktopTest : public test::DelegateTest {
protected:
    HomeDesktopTest()
        : m_programClock(m_clock)
    {
    }
    explicit HomeDesktopTest(Clock& programClock)
        : m_programClock(programClock)
    {
    }

    void SetUp() override
    {
        DelegateTest::SetUp();
        stored().setBoolean("seenWelcome", true);
        stored().setBoolean(seenNewsKey(), true); // this version's news answered: no news snowman
        launch();
        m_app = std::make_unique<NivolaApp>(services({u"nivola"_s, u"--quiet"_s}, m_programClock));
        m_app->launch();
        const auto xterm = test::clientNamed(u"nivola-xterm-one"_s);
        ASSERT_TRUE(xterm);
        m_xterm = *xterm;
    }

    void focusTheTerminal()
    {
        test::runTool(u"xdotool"_s, {u"windowactivate"_s, u"--sync"_s, QString::number(m_xterm)});
        ASSERT_TRUE(test::waitUntil([&] { return test::activeWindow() == m_xterm; }));
    }

    // The main window, mapped, listed for the taskbar, active and on the effects tab.
    windows::MainView* expectShownInFront()
    {
        auto* window = qobject_cast<windows::MainView*>(m_app->mainWindow().window());
        if (!window)
            return nullptr;
        const auto id = xcb_window_t(window->winId());
        EXPECT_TRUE(test::waitUntil([&] { return listed(id); }, 10000)) << "in the taskbar's list";
        EXPECT_TRUE(test::waitUntil([&] { return test::activeWindow() == id; }, 10000)) << "the active window";
        EXPECT_EQ(window->tab(), windows::HomeView::Tab::effects);
        EXPECT_EQ(window->size().width(), windows::MainView::homeWidth);
        return window;
    }

    void closeAndExpectGone(windows::MainView& window)
    {
        const auto id = xcb_window_t(window.winId());
        window.close();
        EXPECT_TRUE(test::waitUntil([&] { return !listed(id); }, 10000)) << "the taskbar entry goes";
        EXPECT_EQ(window.home(), nullptr);
        EXPECT_EQ(m_app->mainWindow().window(), &window) << "the program keeps running";
    }

    Clock& m_programClock;
    std::unique_ptr<NivolaApp> m_app;
    xcb_window_t m_xterm = 0;
};

// The main window open on the effects tab, the program on the system's clock as a user runs it,
// so that its weather and its scenes move; no effect chosen yet.
class HomeClicksDesktopTest : public HomeDesktopTest {
protected:
    HomeClicksDesktopTest()
        : HomeDesktopTest(Clock::system())
    {
    }

    void SetUp() override
    {
        HomeDesktopTest::SetUp();
        ASSERT_FALSE(m_app->delegate().settings().weather());
        m_app->relaunched({u"nivola"_s});
        m_window = expectShownInFront();
        ASSERT_NE(m_window, nullptr);
    }

    void TearDown() override
    {
        if (m_window)
            closeAndExpectGone(*m_window);
        HomeDesktopTest::TearDown();
    }

    template <typename View>
    View* find() const
    {
        return m_window->findChild<View*>();
    }

    // A real click in the middle of `widget`, once the window shows it where it stays: the X
    // server has the window where Qt has it, and the widget has not moved for a while. A window
    // the window manager is still placing, or a tab still laying out, would take the click
    // elsewhere on a busy machine.
    static bool clickOn(QWidget* widget)
    {
        if (!widget)
            return false;
        constexpr int stillLooks = 20; // looks at it, a few hundredths of a second apart
        QPoint centre;
        int still = 0;
        const bool settled = test::waitUntil([&] {
            const QWidget* window = widget->window();
            const bool placed = widget->isVisible() && widget->visibleRegion().contains(widget->rect().center())
                && test::rootGeometry(xcb_window_t(window->winId())).topLeft() == window->mapToGlobal(QPoint());
            const QPoint now = widget->mapToGlobal(widget->rect().center());
            still = placed && now == centre ? still + 1 : 0;
            centre = now;
            return still >= stillLooks;
        });
        return settled && test::click(centre);
    }

    // The value of `key` in the saved settings file, as JSON; empty while it holds none.
    std::string saved(const char* key)
    {
        const auto file = savedFile();
        return file.contains(key) ? file[key].dump() : std::string();
    }

    // The weather's first screen has its panel mapped over the desktop.
    bool weatherShown() const
    {
        const weather::SnowController& weather = m_app->delegate().weather();
        if (weather.screens().empty() || !weather.screens().front().panels->visible())
            return false;
        const auto& screen = static_cast<const weather::SnowScreen&>(*weather.screens().front().panels);
        return viewable(xcb_window_t(screen.window().winId()));
    }

    windows::MainView* m_window = nullptr;
};

TEST_F(HomeDesktopTest, OpenHomeAndASecondStartBringTheWindowForwardOnEffects)
{
    EXPECT_EQ(m_app->mainWindow().window(), nullptr) << "a quiet start maps nothing";
    focusTheTerminal();
    const std::vector<MenuItem> items
        = MenuContent(m_app->delegate().settings(), events(), m_app->menuActions()).items();
    const MenuItem* openHome = test::findItem(items, {u"Open Home"_s});
    ASSERT_NE(openHome, nullptr);
    openHome->run();
    windows::MainView* window = expectShownInFront();
    ASSERT_NE(window, nullptr);
    closeAndExpectGone(*window);

    focusTheTerminal();
    m_app->relaunched({u"nivola"_s});
    ASSERT_EQ(expectShownInFront(), window);
    closeAndExpectGone(*window);
}

TEST_F(HomeDesktopTest, TheSaverTabOpensFromTheTabBar)
{
    m_app->relaunched({u"nivola"_s});
    windows::MainView* window = expectShownInFront();
    ASSERT_NE(window, nullptr);
    windows::TabButton* saver = window->home()->tabBar()->button(windows::HomeView::Tab::screenSaver);
    ASSERT_NE(saver, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return saver->isVisible(); }));
    ASSERT_TRUE(test::click(saver->mapToGlobal(saver->rect().center())));
    EXPECT_TRUE(test::waitUntil([&] {
        return window->home()->tab() == windows::HomeView::Tab::screenSaver
            && qobject_cast<windows::ScreenSaverTab*>(window->home()->tabView()) != nullptr;
    }));
    closeAndExpectGone(*window);
}

TEST_F(HomeClicksDesktopTest, ClickingTheSnowPictureBringsSnow)
{
    auto* effects = find<windows::EffectsTab>();
    ASSERT_NE(effects, nullptr);
    ASSERT_TRUE(clickOn(effects->picture(ScreenWeather::snow)));
    EXPECT_TRUE(test::waitUntil([&] { return saved("weather") == R"("snow")"; })) << saved("weather");
    EXPECT_TRUE(test::waitUntil([&] { return weatherShown(); })) << "no snow panel on the desktop";
    EXPECT_TRUE(effects->onMark(ScreenWeather::snow)->isVisible());
}

TEST_F(HomeClicksDesktopTest, TheRainbowSwitchBringsRainWithItsRainbow)
{
    auto* effects = find<windows::EffectsTab>();
    ASSERT_NE(effects, nullptr);
    ASSERT_TRUE(clickOn(effects->rainbowSwitch()));
    EXPECT_TRUE(test::waitUntil([&] { return saved("weather") == R"("rain")" && saved("rainbow") == "true"; }))
        << saved("weather") << " " << saved("rainbow");
    EXPECT_TRUE(test::waitUntil([&] { return effects->rainbowSwitch()->isChecked(); }));
    EXPECT_TRUE(test::waitUntil([&] { return weatherShown(); })) << "no rain panel on the desktop";
}

TEST_F(HomeClicksDesktopTest, TheSettingsTabsGroundStripRunsOnlyWhileTheWindowIsSeen)
{
    ASSERT_TRUE(clickOn(m_window->home()->tabBar()->button(windows::HomeView::Tab::settings)));
    ASSERT_TRUE(test::waitUntil(
        [&] { return m_window->home()->tab() == windows::HomeView::Tab::settings && find<windows::SettingsTab>(); }));
    auto* strip = find<windows::GroundStrip>();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return strip->running(); }));
    // It repaints on its own: the scene's time moves on.
    const double first = strip->shownTime();
    EXPECT_TRUE(test::waitUntil([&] { return strip->shownTime() > first; }));

    const QString id = QString::number(m_window->winId());
    ASSERT_EQ(test::runTool(u"xdotool"_s, {u"windowminimize"_s, u"--sync"_s, id}), 0);
    EXPECT_TRUE(test::waitUntil([&] { return !strip->running(); })) << "it runs while minimised";
    const double hidden = strip->shownTime();
    test::waitUntil([] { return false; }, 300);
    EXPECT_EQ(strip->shownTime(), hidden);

    ASSERT_EQ(test::runTool(u"xdotool"_s, {u"windowactivate"_s, u"--sync"_s, id}), 0);
    EXPECT_TRUE(test::waitUntil([&] { return strip->running(); })) << "it stays still when seen again";
}

TEST_F(HomeClicksDesktopTest, TheSettingsLanguageMenuSwitchesTheLanguageAgainAndAgain)
{
    ASSERT_TRUE(clickOn(m_window->home()->tabBar()->button(windows::HomeView::Tab::settings)));
    // Each choice rebuilds the window in its language; the next one is made in the new window.
    for (const texts::Language language : {texts::Language::de, texts::Language::ja, texts::Language::fr,
             texts::Language::en, texts::Language::ru, texts::Language::de, texts::Language::en}) {
        const std::string code = platform::rawValue(language).toStdString();
        windows::GeneralPane* pane = nullptr;
        ASSERT_TRUE(test::waitUntil([&] {
            pane = find<windows::GeneralPane>();
            return pane && pane->isVisible();
        }));
        ASSERT_TRUE(clickOn(pane->languageButton()));
        QMenu* menu = pane->languageMenu();
        ASSERT_TRUE(test::waitUntil([&] { return menu->isVisible(); }));
        ReleaseWatch watch(*menu);
        const QList<QAction*> items = menu->actions();
        const auto item = std::ranges::find_if(
            items, [&](const QAction* each) { return each->data().toString().toStdString() == code; });
        ASSERT_NE(item, items.end()) << code;
        ASSERT_TRUE(test::click(menu->mapToGlobal(menu->actionGeometry(*item).center())));
        EXPECT_TRUE(test::waitUntil([&] { return saved("language") == '"' + code + '"'; }))
            << code << " saved as " << saved("language");
        EXPECT_TRUE(test::waitUntil([&] {
            windows::HomeView* home = m_window->home();
            return home && home->isVisible() && home->tab() == windows::HomeView::Tab::settings
                && find<windows::GeneralPane>() != pane;
        })) << "the window in "
            << code;
        EXPECT_FALSE(watch.goneInside) << "the menu was deleted inside its own click, switching to " << code;
    }
}

TEST_F(HomeClicksDesktopTest, TheBackdropsSnowStopsWhileAnotherProgramsWindowCoversTheWindow)
{
    auto* snow = find<kit::FallingSnow>();
    ASSERT_NE(snow, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return snow->running(); }));

    test::TextTerminal cover(u"nivola-cover"_s, QPoint(0, 0), QSize(20, 5), 0);
    ASSERT_TRUE(test::waitUntil([&] { return cover.window() != 0; }, 10000));
    const QString id = QString::number(cover.window());
    // The other window across the screen from `top` (root pixels) to the bottom, in front.
    const auto place = [&id](int top) {
        return test::runTool(u"xdotool"_s, {u"windowsize"_s, id, u"1920"_s, QString::number(1080 - top)}) == 0
            && test::runTool(u"xdotool"_s, {u"windowmove"_s, id, u"0"_s, QString::number(top)}) == 0
            && test::activate(xcb_window_t(id.toUInt()));
    };
    ASSERT_TRUE(place(0));
    EXPECT_TRUE(test::waitUntil([&] { return !snow->running(); })) << "it falls behind a window over all of it";
    // Lower, the other window leaves the top of the program's window in sight.
    ASSERT_TRUE(place(500));
    EXPECT_TRUE(test::waitUntil([&] { return snow->running(); }));
}

} // namespace
} // namespace nivola::app
