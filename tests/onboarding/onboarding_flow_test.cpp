/*
 * Drives the onboarding flow by its buttons, by minimising and by closing, then checks what it
 * leaves behind: the current step, the weather, the saved file and the recorded events. Each test
 * starts with open(), which launches, builds a flow over the fixture's settings and events, and
 * enters the page; pressUntil() then walks forward with the primary button. Stored values must be
 * set before open(), because the first step is chosen from them. Finishing belongs to the last
 * step, 13, and happens through its button or through goAway(), while leave() merely pauses.
 */
#include "onboarding/layer.h"
#include "onboarding/onboarding_flow.h"

#include "core/app_settings.h"
#include "core/core_fixtures.h"
#include "core/language_choice.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace nivola::onboarding {
namespace {

using namespace Qt::StringLiterals;
using Primary = OnboardingFlow::Primary;

class OnboardingFlowTest : public test::SettingsTest {
protected:
    // Puts the current language back to English, so a test that picks another one does not pass it
    // on to the next test in the same process.
    ~OnboardingFlowTest() override { setCurrentLanguage(Language::en); }

    // Can be called again within one test to imitate a new start. The new flow replaces the old
    // one, so a reference from an earlier call must not be used afterwards.
    OnboardingFlow& open()
    {
        launch();
        m_flow = std::make_unique<OnboardingFlow>(settings(), events());
        m_flow->enterPage();
        return *m_flow;
    }

    // The flow moved on to `step` by its primary button.
    void pressUntil(int step)
    {
        // Walks forward only: at or beyond the wanted step it presses nothing. Tests that loop
        // over steps therefore list them in ascending order.
        while (m_flow->step() < step)
            m_flow->pressPrimary();
    }

    int count(const QString& name) const { return int(m_events().names().count(name)); }

    std::unique_ptr<OnboardingFlow> m_flow;

private:
    // The inherited events() is called on a non-const fixture, so the cast is what lets count() be
    // const. The fixture object itself is not const, which keeps the cast valid.
    test::RecordedEvents& m_events() const { return const_cast<OnboardingFlowTest*>(this)->events(); }
};

TEST_F(OnboardingFlowTest, OpensOnTheWelcomePageOnlyWithAStoredLanguageCode)
{
    struct Case {
        std::optional<QString> stored;
        int step = 0;
    };
    // A stored code has to match exactly: "de" skips the language page and opens on step 1, while
    // the unknown "xx", the upper-case "DE" and no value at all open on step 0.
    for (const Case& c : {Case{u"de"_s, 1}, Case{u"xx"_s, 0}, Case{u"DE"_s, 0}, Case{std::nullopt, 0}}) {
        if (c.stored)
            stored().setText("language", *c.stored);
        else
            stored().remove("language");
        EXPECT_EQ(open().step(), c.step) << c.stored.value_or(u"none"_s).toStdString();
    }
}

TEST_F(OnboardingFlowTest, EveryPagePlaysItsWeatherAndReportsItsPlace)
{
    // Effect pages play their effect, every other page snow.
    const std::vector<std::pair<QString, ScreenWeather>> expected{{u"language"_s, ScreenWeather::snow},
        {u"welcome"_s, ScreenWeather::snow}, {u"snow"_s, ScreenWeather::snow}, {u"rain"_s, ScreenWeather::rain},
        {u"sakura"_s, ScreenWeather::sakura}, {u"leaves"_s, ScreenWeather::leaves},
        {u"fireflies"_s, ScreenWeather::fireflies}, {u"starfall"_s, ScreenWeather::starfall},
        {u"wallpapers"_s, ScreenWeather::snow}, {u"dressUp"_s, ScreenWeather::snow}, {u"train"_s, ScreenWeather::snow},
        {u"yeti"_s, ScreenWeather::snow}, {u"santa"_s, ScreenWeather::snow}, {u"done"_s, ScreenWeather::snow}};
    ASSERT_EQ(OnboardingFlow::pages().size(), expected.size());
    EXPECT_EQ(OnboardingFlow::doneIndex(), 13);
    EXPECT_EQ(OnboardingFlow::wallpapersIndex(), 8);

    OnboardingFlow& flow = open();
    for (int step = 0; step < int(expected.size()); ++step) {
        SCOPED_TRACE(expected[std::size_t(step)].first.toStdString());
        pressUntil(step);
        ASSERT_EQ(flow.step(), step);
        EXPECT_EQ(settings().weather(), expected[std::size_t(step)].second);
        // The weather is checked in the saved file as well as in memory, so entering a page must
        // also write it out.
        EXPECT_EQ(savedFile()["weather"], rawValue(expected[std::size_t(step)].second).toStdString());
        ASSERT_FALSE(events().events.empty());
        const auto& last = events().events.back();
        EXPECT_EQ(last.name, u"onboarding step"_s);
        EXPECT_EQ(last.properties.value(u"step"_s).toString(), expected[std::size_t(step)].first);
        EXPECT_EQ(events().currentPlace(), u"onboarding "_s + expected[std::size_t(step)].first);
    }
    // Reaching the last page is not finishing; that takes its button or closing.
    EXPECT_EQ(count(u"onboarding finished"_s), 0);
}

TEST_F(OnboardingFlowTest, ButtonsFollowThePage)
{
    struct Case {
        int step;
        bool back;
        bool dots;
        Primary primary;
    };
    OnboardingFlow& flow = open();
    // Covers both ends and the exceptions: step 0 has no Back, step 1 has its own primary label,
    // and 13 drops both Back and the dots. Steps 2 and 12 stand for the pages between.
    for (const Case& c :
        {Case{0, false, true, Primary::next}, Case{1, true, true, Primary::showMe}, Case{2, true, true, Primary::next},
            Case{12, true, true, Primary::next}, Case{13, false, false, Primary::okGotIt}}) {
        pressUntil(c.step);
        EXPECT_EQ(flow.showsBack(), c.back) << c.step;
        EXPECT_EQ(flow.showsDots(), c.dots) << c.step;
        EXPECT_EQ(flow.primary(), c.primary) << c.step;
    }
    // Back does nothing where there is no Back button.
    flow.back();
    EXPECT_EQ(flow.step(), 13);
}

TEST_F(OnboardingFlowTest, LanguagePageStoresTheChosenLanguageAgainAndBackReturnsToIt)
{
    OnboardingFlow& flow = open();
    ASSERT_EQ(flow.step(), 0);
    settings().setLanguage(Language::ru);
    // Cleared after the language is set, so the single "language picked" counted below comes from
    // the button press and is also the first event in the list.
    events().events.clear();
    flow.pressPrimary();
    EXPECT_EQ(flow.step(), OnboardingFlow::welcomeStep);
    EXPECT_EQ(savedFile()["language"], "ru");
    ASSERT_EQ(count(u"language picked"_s), 1);
    EXPECT_EQ(events().events.front().properties.value(u"place"_s), u"onboarding"_s);
    flow.back();
    EXPECT_EQ(flow.step(), 0);
    // Back on step 0 has nowhere to go and leaves the step unchanged.
    flow.back();
    EXPECT_EQ(flow.step(), 0);
}

TEST_F(OnboardingFlowTest, MinimisingStopsTheWeatherExceptOnTheDonePage)
{
    OnboardingFlow& flow = open();
    pressUntil(3); // rain
    flow.leave();
    EXPECT_EQ(settings().weather(), std::nullopt);
    // Entering the page again brings back that page's own weather, since the step was not lost
    // while the weather was off.
    flow.enterPage();
    EXPECT_EQ(settings().weather(), ScreenWeather::rain);

    pressUntil(OnboardingFlow::doneIndex());
    flow.leave();
    // On the last page the snow stays on when the flow is left, yet leaving does not count as
    // having finished: seenWelcome is still false.
    EXPECT_EQ(settings().weather(), ScreenWeather::snow);
    EXPECT_FALSE(settings().seenWelcome());
}

TEST_F(OnboardingFlowTest, ClosingBeforeTheDonePageLeavesItUnfinishedWithTheWeatherOff)
{
    OnboardingFlow& flow = open();
    // Step 12 is the last one on which closing still counts as giving up.
    pressUntil(OnboardingFlow::doneIndex() - 1);
    flow.goAway();
    EXPECT_FALSE(settings().seenWelcome());
    EXPECT_EQ(settings().weather(), std::nullopt);
    EXPECT_EQ(count(u"onboarding finished"_s), 0);
    // The next opening starts again, on the welcome page: the language was stored on the way.
    EXPECT_EQ(open().step(), OnboardingFlow::welcomeStep);
}

TEST_F(OnboardingFlowTest, FinishesExactlyOnce)
{
    struct Case {
        const char* name = "";
        bool byButton = false;
        QVariantMap properties;
    };
    // Finishing by the button records no properties, while finishing by closing records how =
    // closed.
    for (const Case& c : {Case{"button", true, {}}, Case{"closed", false, {{u"how"_s, u"closed"_s}}}}) {
        SCOPED_TRACE(c.name);
        // The first round ends with seenWelcome true, so it is reset to make the second round
        // prove that closing sets it.
        stored().setBoolean("seenWelcome", false);
        OnboardingFlow& flow = open();
        pressUntil(OnboardingFlow::doneIndex());
        if (c.byButton)
            flow.pressPrimary();
        // After the button, neither call may finish again. Without it, the first call finishes and
        // the second must add nothing.
        flow.goAway();
        flow.goAway();
        EXPECT_TRUE(settings().seenWelcome());
        EXPECT_EQ(savedFile()["seenWelcome"], true);
        EXPECT_EQ(settings().weather(), ScreenWeather::snow);
        // Expecting 1 in both rounds relies on open() starting with an empty event record.
        ASSERT_EQ(count(u"onboarding finished"_s), 1);
        const auto finished
            = std::ranges::find(events().events, u"onboarding finished"_s, &test::RecordedEvents::Event::name);
        EXPECT_EQ(finished->properties, c.properties);
    }
}

} // namespace
} // namespace nivola::onboarding
