/*
 * Walks through the welcome pages on a real X11 desktop, with keys sent by xdotool to the
 * program's own window. SetUp() launches the program and waits until its window is active; the
 * tests then turn pages and check the settings file, the weather and the view in the window.
 * Everything between a key and its effect passes through the X server and the window manager, so
 * each step waits for its result before the next one begins.
 */
#include "app/layer.h"
#include "app_fixtures.h"
#include "delegate_fixtures.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include "app/nivola_app.h"
#include "kit/capsule_button.h"
#include "kit/focus_ring.h"
#include "onboarding/language_card.h"
#include "onboarding/onboarding_view.h"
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
        // The system clock, since real windows and tools take real time here and nobody would
        // advance a manual one.
        m_app = std::make_unique<NivolaApp>(services({u"nivola"_s}, Clock::system()));
        m_app->launch();
        // The condition asks for the window anew at each try, because there may be none at first.
        ASSERT_TRUE(test::waitUntil([&] { return window() && window()->isVisible(); }, 10000));
        m_id = xcb_window_t(window()->winId());
        // Keys come next in the tests, so the window must already have the focus.
        ASSERT_TRUE(test::waitUntil([&] { return test::activeWindow() == m_id; }, 10000));
    }

    void TearDown() override
    {
        // The window is closed while the program still exists, and the program goes before the
        // fixture whose services it was given.
        if (window())
            window()->close();
        m_app.reset();
        DelegateTest::TearDown();
    }

    windows::MainView* window() const { return qobject_cast<windows::MainView*>(m_app->mainWindow().window()); }
    // Null also when there is a window that no longer shows the walk-through, as after the last
    // page.
    OnboardingView* view() const { return window() ? qobject_cast<OnboardingView*>(window()->onboarding()) : nullptr; }
    // The current page, counted from 0, or -1 when no walk-through is shown.
    int step() const { return view() ? view()->flow().step() : -1; }

    // The saved value of `key`, as JSON; empty while none is saved.
    std::string saved(const char* key)
    {
        // dump() writes JSON, so a text comes back with its quotes, as \"snow\", and a boolean as
        // the bare word true.
        const auto file = savedFile();
        return file.contains(key) ? file[key].dump() : std::string();
    }

    // Return typed into the window, as the user does, until it shows `target`.
    void returnUntil(int target)
    {
        // One key for one page. Waiting for exactly before + 1 keeps keys from piling up and
        // skipping a page, and a key that turns no page ends the loop through the ASSERT.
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
    // The distance adds both axes: 10 pixels to the side and 25 down make 35, which still passes.
    // It is polled because the window manager may place the window late.
    EXPECT_TRUE(test::waitUntil(
        [&] { return (window()->frameGeometry().center() - screen.center()).manhattanLength() < 40; }, 10000))
        << "centred";
    EXPECT_EQ(step(), 0);

    // The weather expected in the settings on each page. The last entry is snow again, so by then
    // starfall must have been replaced.
    const std::vector<std::pair<int, std::string>> weathers{{2, "\"snow\""}, {3, "\"rain\""}, {4, "\"sakura\""},
        {5, "\"leaves\""}, {6, "\"fireflies\""}, {7, "\"starfall\""}, {8, "\"snow\""}};
    for (const auto& [page, weather] : weathers) {
        // The first round starts on page 0 and types Return twice to reach page 2; each later
        // round types it once.
        returnUntil(page);
        EXPECT_EQ(saved("weather"), weather) << "page " << page;
        EXPECT_TRUE(test::waitUntil([&] { return !m_app->delegate().weather().screens().empty(); }, 10000))
            << "the weather shows on page " << page;
    }
    returnUntil(OnboardingFlow::doneIndex());
    // Reaching the last page is not enough to count as welcomed. The value appears with the Return
    // typed there.
    EXPECT_EQ(saved("seenWelcome"), "");
    test::runTool(u"xdotool"_s, {u"key"_s, u"--window"_s, QString::number(m_id), u"Return"_s}); // "OK, got it"
    // Comes before the check of the saved value, which is read once and without waiting.
    EXPECT_TRUE(test::waitUntil([&] { return window()->home() != nullptr; }, 10000)) << "the home view";
    EXPECT_EQ(saved("seenWelcome"), "true");
    EXPECT_EQ(window()->onboarding(), nullptr);
}

TEST_F(OnboardingDesktopTest, MinimisingOnTheRainPageStopsTheWeatherAndRestoringBringsRain)
{
    // Page 3 is the one that sets rain, as the next line makes sure before the window is
    // minimised.
    returnUntil(3);
    ASSERT_EQ(saved("weather"), "\"rain\"");
    test::runTool(u"xdotool"_s, {u"windowminimize"_s, u"--sync"_s, QString::number(m_id)});
    EXPECT_TRUE(test::waitUntil([&] { return !m_app->delegate().settings().weather(); }, 10000)) << "weather off";
    EXPECT_TRUE(test::activate(m_id));
    EXPECT_TRUE(test::waitUntil([&] { return m_app->delegate().settings().weather() == ScreenWeather::rain; }, 10000))
        << "rain again";
    // The file has rain as well, so a later start would find the weather of the page and not the
    // pause.
    EXPECT_EQ(saved("weather"), "\"rain\"");
}

// A keyboard user: Tab rings a language card, Space picks it and the ring stays on it as the page
// speaks the new language; Tab on to Next, and Return goes on.
TEST_F(OnboardingDesktopTest, TheKeyboardPicksALanguageAndGoesOnWithTheRingInSight)
{
    ASSERT_EQ(step(), 0);
    auto* ring = window()->findChild<kit::FocusRing*>();
    ASSERT_NE(ring, nullptr);
    const auto key = [&](const QString& name) {
        ASSERT_EQ(test::runTool(u"xdotool"_s, {u"key"_s, u"--window"_s, QString::number(m_id), name}), 0);
    };
    // Tabs on until the ring stands around a control `wanted` accepts.
    const auto tabTo = [&](auto wanted) -> QWidget* {
        // Starts from wherever the ring is now, so a second call goes on from the control the
        // first one found.
        QWidget* target = ring->target();
        // A bound for the case that no control fits: after 30 tabs the search gives up and returns
        // null.
        for (int tab = 0; tab < 30; ++tab) {
            const QWidget* before = target;
            key(u"Tab"_s);
            // The result is not checked on purpose of the loop: when the ring has not moved within
            // two seconds, the try is simply used up and Tab is typed again.
            test::waitUntil([&] { return (target = ring->target()) != before && ring->isVisible(); }, 2000);
            if (target && wanted(target))
                return target;
        }
        return nullptr;
    };
    // Makes the test for one language. It compares the language and not the widget, so it also
    // fits a card that was built anew.
    const auto isCard = [](Language language) {
        return [language](QWidget* target) {
            const auto* card = qobject_cast<LanguageCard*>(target);
            return card && card->language() == language;
        };
    };
    ASSERT_NE(tabTo(isCard(Language::de)), nullptr) << "no language card takes the keyboard";
    key(u"space"_s);
    ASSERT_TRUE(test::waitUntil([&] { return saved("language") == "\"de\""; }, 10000));
    // Asked after the language was saved, when the page may have changed its texts, to see that
    // the ring is on the German card.
    EXPECT_TRUE(test::waitUntil([&] { return ring->target() && isCard(Language::de)(ring->target()); }, 10000))
        << "the ring left the card";
    EXPECT_EQ(step(), 0);
    QWidget* next = tabTo([&](QWidget* target) { return target == view()->primaryButton(); });
    ASSERT_NE(next, nullptr);
    key(u"Return"_s);
    EXPECT_TRUE(test::waitUntil([&] { return step() == 1; }, 10000));
    // Both sides are read again at each try, so a button that belongs to the new page is compared
    // with the ring as it stands then.
    EXPECT_TRUE(test::waitUntil([&] { return ring->target() == view()->primaryButton(); }, 10000))
        << "the ring is not on the next page's button";
}

} // namespace
} // namespace nivola::app
