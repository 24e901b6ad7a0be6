#include "core/core_fixtures.h"
#include "desktop_snow.h"
#include "support/wait.h"
#include "support/x11_tools.h"

#include "core/app_settings.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "weather/blossom.h"
#include "weather/snow_controller.h"
#include "weather/snow_screen.h"

#include <gtest/gtest.h>

namespace nivola {
namespace {

// A minute of weather, which a machine drawing slowly in software stretches.
constexpr int aMinute = 120000;

// The weather controller on the real desktop with a weather other than snow.
class WeathersDesktop : public test::SettingsTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_desktop);
        const auto terminals = test::sessionTerminals();
        ASSERT_TRUE(terminals) << "the session's xterms are missing";
        m_terminal = terminals->one;
        ASSERT_EQ(test::snowThreads(), 0);
        launch();
    }
    void TearDown() override { m_weather.reset(); }

    void start(ScreenWeather weather)
    {
        m_weather.reset();
        settings().setWeather(weather);
        m_weather = SnowController::onDesktop(settings(), nullptr, *m_desktop, Clock::system(), m_power, events());
    }

    // Runs `read` on the first screen's weather under its loop's lock.
    template <typename Read>
    auto locked(Read read) const
    {
        const auto& screen = static_cast<SnowScreen&>(*m_weather->screens().at(0).panels);
        return screen.loop().locked([&](SnowLoop::Shared&, Falling& fall) { return read(fall); });
    }

    std::unique_ptr<Desktop> m_desktop = Desktop::open(Clock::system());
    std::unique_ptr<SnowController> m_weather;
    xcb_window_t m_terminal = 0;
};

TEST_F(WeathersDesktop, PetalsAndLeavesComeToRestOnAWindowsTopAndTheDock)
{
    for (const ScreenWeather weather : {ScreenWeather::sakura, ScreenWeather::leaves}) {
        SCOPED_TRACE(rawValue(weather).toStdString());
        start(weather);
        ASSERT_EQ(m_weather->screens().size(), 1U) << "no renderer of petals in the desktop session";
        // Surfaces are named by their window; the Dock's is 0.
        const auto restingOn = [&](std::uint32_t id) {
            return locked([&](Falling& fall) {
                const auto& petals = static_cast<Blossom&>(fall).field().petals();
                return std::count_if(petals.begin(), petals.end(),
                    [&](const SakuraField::Petal& petal) { return petal.rest && petal.rest->on == id; });
            });
        };
        EXPECT_TRUE(test::waitUntil([&] { return restingOn(m_terminal) > 0 && restingOn(0) > 0; }, aMinute))
            << "on the terminal " << restingOn(m_terminal) << ", on the Dock " << restingOn(0);
    }
    m_weather.reset();
    EXPECT_EQ(test::snowThreads(), 0);
}

} // namespace
} // namespace nivola
