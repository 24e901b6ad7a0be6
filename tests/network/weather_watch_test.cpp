/*
 * Drives WeatherWatch with a manual clock and a view whose panels and windows the test sets by
 * hand. The watch looks once a second, and a stretch with an effect chosen but no panel must last
 * more than two seconds before an "error" event is recorded. The tests trace when such a stretch
 * begins, ends and is reported, and what the report says about the screens.
 */
#include "network/weather_watch.h"
#include "support/layer.h"

#include "core/core_fixtures.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace nivola::test {
namespace {

using namespace Qt::StringLiterals;

// The weather's panels and the windows on screen, as the test sets them.
class SetWeatherView final : public WeatherView {
public:
    EffectWindows effectWindows() const override { return windows; }
    std::optional<std::vector<ScreenWindow>> screenWindows() const override { return onScreen; }

    // Read anew at later checks, so a test can change the panels between two steps of the clock.
    // The first number counts the panels, the second those that are visible.
    EffectWindows windows;
    std::optional<std::vector<ScreenWindow>> onScreen = std::vector<ScreenWindow>{};
};

class WeatherWatchTest : public SettingsTest {
protected:
    WeatherWatchTest()
    {
        launch();
        m_watch = std::make_unique<WeatherWatch>(settings(), m_view, m_clock, events());
    }

    // Runs the checks of the next `seconds`.
    void pass(double seconds) { m_clock.advance(seconds); }

    const std::vector<RecordedEvents::Event>& reports() { return events().events; }

    // Declared before the watch, which keeps using it, so that it is destroyed after it.
    SetWeatherView m_view;
    std::unique_ptr<WeatherWatch> m_watch;
};

TEST_F(WeatherWatchTest, WithoutAnEffectNothingIsEverReported)
{
    pass(30);
    EXPECT_TRUE(reports().empty());
}

TEST_F(WeatherWatchTest, AnEffectWithoutAnyPanelIsReportedOnceAfterMoreThanTwoSeconds)
{
    settings().setWeather(ScreenWeather::snow);
    // Drops what was recorded up to here, so that reports() holds only what the watch adds.
    events().events.clear();

    pass(3); // checks at 1 (the stretch begins), 2 and 3 (2 s, not more)
    EXPECT_TRUE(reports().empty());
    // The check at 4 finds a stretch of 3 seconds, which is more than 2.
    pass(1);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].name, u"error"_s);
    EXPECT_EQ(reports()[0].properties,
        (QVariantMap{{u"where"_s, u"weather missing"_s}, {u"effect"_s, u"snow"_s}, {u"windows"_s, 0}, {u"visible"_s, 0},
            {u"expected"_s, int(QGuiApplication::screens().size())}, {u"covered_by_fullscreen"_s, false}}));

    pass(30);
    EXPECT_EQ(reports().size(), 1u) << "once per run";
}

TEST_F(WeatherWatchTest, APanelThatComesBackWithinTwoSecondsEndsTheStretch)
{
    settings().setWeather(ScreenWeather::rain);
    events().events.clear();

    // Missing at 1 and 2, back at 3, then missing from 4 on. At 6 the new stretch is 2 seconds
    // old, and at 7 it is reported; had the first one gone on, the report would have come at 4.
    pass(2);
    m_view.windows = {1, 1};
    pass(1);
    m_view.windows = {0, 0};
    pass(3);
    EXPECT_TRUE(reports().empty());
    pass(1);
    EXPECT_EQ(reports().size(), 1u);
}

TEST_F(WeatherWatchTest, HiddenPanelsAreNotMissingButCountAsCovered)
{
    settings().setWeather(ScreenWeather::snow);
    events().events.clear();
    m_view.windows = {2, 2};
    pass(1);
    EXPECT_FALSE(m_watch->covered());
    EXPECT_EQ(m_watch->visible(), 2);

    // The panels still exist but none is visible, which counts as covered however long it lasts.
    m_view.windows = {2, 0};
    pass(10);
    EXPECT_TRUE(reports().empty());
    EXPECT_TRUE(m_watch->covered());
    EXPECT_EQ(m_watch->visible(), 0);
}

TEST_F(WeatherWatchTest, TellsWhetherAFullScreenWindowCoversAScreen)
{
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // The first window is as large but in layer 3, so the ordinary one in layer 0 makes the answer
    // true.
    m_view.onScreen = std::vector<WeatherView::ScreenWindow>{{3, QSizeF(screen)}, {0, QSizeF(screen)}};
    settings().setWeather(ScreenWeather::snow);
    events().events.clear();

    pass(4);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].properties.value(u"covered_by_fullscreen"_s), true);
}

// Only layer and size are compared, as a window carries no position. One pixel less in height, 799
// against 800, is too small for either screen, and without screens there is nothing to cover.
TEST(WeatherWatchCovers, OnlyOrdinaryWindowsAtLeastAsLargeAsAScreen)
{
    const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 800)};
    EXPECT_TRUE(WeatherWatch::coversScreen({0, QSizeF(1920, 1080)}, screens));
    EXPECT_TRUE(WeatherWatch::coversScreen({0, QSizeF(1280, 800)}, screens)) << "the second screen";
    EXPECT_FALSE(WeatherWatch::coversScreen({0, QSizeF(1280, 799)}, screens));
    EXPECT_FALSE(WeatherWatch::coversScreen({25, QSizeF(1920, 1080)}, screens)) << "a window of another layer";
    EXPECT_FALSE(WeatherWatch::coversScreen({0, QSizeF(1920, 1080)}, {}));
}

} // namespace
} // namespace nivola::test
