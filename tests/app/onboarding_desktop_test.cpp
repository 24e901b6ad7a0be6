#include "app/layer.h"
#include "app_fixtures.h"
#include "delegate_fixtures.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include "app/nivola_app.h"
#include "kit/capsule_button.h"
#include "news/onboarding_view.h"
#include "weather/snow_controller.h"
#include "windows/main_view.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace nivola::app {
namespace {

using namespace Qt::StringLiterals;

// A first start with empty defaults: the program opens its main window on the walk-through.
class OnboardingDesktopTest : public test::DelegateTest {
protected:
    void SetUp() override
    {
        DelegateTest::SetUp();
        m_app = std::make_unique<NivolaApp>(services({u"nivola"_s}, Clock::system()));
        m_app->launch();
        ASSERT_TRUE(test::waitUntil([&] { return window() && window()->isVisible(); }, 10000));
        m_id = xcb_window_t(window()->winId());
        ASSERT_TRUE(test::waitUntil([&] { return test::activeWindow() == m_id; }, 10000));
    }

    void TearDown() override
    {
        if (window())
            window()->close();
        m_app.reset();
        DelegateTest::TearDown();
    }

    windows::MainView* window() const { return qobject_cast<windows::MainView*>(m_app->mainWindow().window()); }
    OnboardingView* view() const { return window() ? qobject_cast<OnboardingView*>(window()->onboarding()) : nullptr; }
    int step() const { return view() ? view()->flow().step() : -1; }

    // The saved value of `key`, as JSON; empty while none is saved.
    std::string saved(const char* key)
    {
        const auto file = savedFile();
        return file.contains(key) ? file[key].dump() : std::string();
    }

    // Return typed into the window, as the user does, until it shows `target`.
    void returnUntil(int target)
    {
        while (step() < target) {
            const int before = step();
            test::runTool(u"xdotool"_s, {u"key"_s, u"--window"_s, QString::number(m_id), u"Return"_s});
            ASSERT_TRUE(test::waitUntil([&] { return step() == before + 1; }, 10000)) << "from page " << before;
        }
    }

    std::unique_ptr<NivolaApp> m_app;
    xcb_window_t m_id = 0;
};

TEST_F(OnboardingDesktopTest, ReturnWalksThroughEveryWeatherAndFinishingOpensHome)
{
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(window()->size(), OnboardingView::size);
    // Centred on its screen, give or take the frame.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(test::waitUntil(
        [&] { return (window()->frameGeometry().center() - screen.center()).manhattanLength() < 40; }, 10000))
        << "centred";
    EXPECT_EQ(step(), 0);

    const std::vector<std::pair<int, std::string>> weathers{{2, "\"snow\""}, {3, "\"rain\""}, {4, "\"sakura\""},
        {5, "\"leaves\""}, {6, "\"fireflies\""}, {7, "\"starfall\""}, {8, "\"snow\""}};
    for (const auto& [page, weather] : weathers) {
        returnUntil(page);
        EXPECT_EQ(saved("weather"), weather) << "page " << page;
        EXPECT_TRUE(test::waitUntil([&] { return !m_app->delegate().weather().screens().empty(); }, 10000))
            << "the weather shows on page " << page;
    }
    returnUntil(OnboardingFlow::doneIndex());
    EXPECT_EQ(saved("seenWelcome"), "");
    test::runTool(u"xdotool"_s, {u"key"_s, u"--window"_s, QString::number(m_id), u"Return"_s}); // "OK, got it"
    EXPECT_TRUE(test::waitUntil([&] { return window()->home() != nullptr; }, 10000)) << "the home view";
    EXPECT_EQ(saved("seenWelcome"), "true");
    EXPECT_EQ(window()->onboarding(), nullptr);
}

TEST_F(OnboardingDesktopTest, MinimisingOnTheRainPageStopsTheWeatherAndRestoringBringsRain)
{
    returnUntil(3);
    ASSERT_EQ(saved("weather"), "\"rain\"");
    test::runTool(u"xdotool"_s, {u"windowminimize"_s, u"--sync"_s, QString::number(m_id)});
    EXPECT_TRUE(test::waitUntil([&] { return !m_app->delegate().settings().weather(); }, 10000)) << "weather off";
    EXPECT_TRUE(test::activate(m_id));
    EXPECT_TRUE(test::waitUntil([&] { return m_app->delegate().settings().weather() == ScreenWeather::rain; }, 10000))
        << "rain again";
    EXPECT_EQ(saved("weather"), "\"rain\"");
}

} // namespace
} // namespace nivola::app
