#include "core/core_fixtures.h"
#include "desktop_snow.h"
#include "support/wait.h"
#include "support/x11_tools.h"
#include "weather/layer.h"

#include "core/app_settings.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "weather/blossom.h"
#include "weather/rainfall.h"
#include "weather/snow_controller.h"
#include "weather/snow_screen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>
#include <gtest/gtest.h>

namespace nivola::weather {
namespace {

// A minute of weather, which a machine drawing slowly in software stretches.
constexpr int aMinute = 120000;

// The mean of one channel (0 red, 1 green, 2 blue) over `area` of `shot`.
double meanOf(const QImage& shot, const QRect& area, int channel)
{
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = shot.pixel(x, y);
            sum += channel == 0 ? qRed(pixel) : channel == 1 ? qGreen(pixel) : qBlue(pixel);
        }
    }
    return sum / double(area.width() * area.height());
}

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

    RainField& rainOf(Falling& fall) const { return static_cast<Rainfall&>(fall).field(); }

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
        // Ledges are named by their window; the Dock's is 0.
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

TEST_F(WeathersDesktop, LightningLightsUpTheSky)
{
    settings().setLightning(true);
    settings().setRainbow(false);
    start(ScreenWeather::rain);
    ASSERT_EQ(m_weather->screens().size(), 1U) << "no rain renderer in the desktop session";
    ASSERT_TRUE(
        test::waitUntil([&] { return locked([&](Falling& fall) { return rainOf(fall).drops().size() > 100; }); }));
    const double before = meanOf(test::grabScreen(), test::sky, 2);

    // Natural lightning comes within 4 to 10 s of the rain, then every 8 to 26 s; a bolt's sky
    // flash is brightest for a moment and fades in a tenth of a second, pulsing again once or
    // twice. So the screen is read again and again for as long as the field's flash is bright
    // enough to show (a bolt's first pulse is 0.11, fading below this within 80 ms): on a busy
    // machine the test may come to look only some frames after the flash began.
    constexpr float shows = 0.04F;
    double brightest = before;
    float most = 0;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 60000 && brightest < before + 4) {
        const auto level = [&] { return locked([&](Falling& fall) { return rainOf(fall).flashLevel(); }); };
        most = std::max(most, level());
        while (level() > shows && brightest < before + 4)
            brightest = std::max(brightest, meanOf(test::grabScreen(), test::sky, 2));
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    EXPECT_GT(brightest, before + 4) << "the sky's blue before " << before << ", brightest " << brightest << ", flash "
                                     << most;
}

TEST_F(WeathersDesktop, TheRainbowComesWithTheRainWhenSwitchedOn)
{
    settings().setLightning(false);
    settings().setRainbow(true);
    start(ScreenWeather::rain);
    ASSERT_EQ(m_weather->screens().size(), 1U) << "no rain renderer in the desktop session";
    ASSERT_TRUE(test::waitUntil([&] { return m_weather->screens().at(0).panels->visible(); }));
    test::waitUntil([] { return false; }, 500);
    const QImage before = test::grabScreen();

    // It fades in over 8 s.
    ASSERT_TRUE(test::waitUntil(
        [&] { return locked([&](Falling& fall) { return rainOf(fall).rainbowShown() >= 1; }); }, 30000));
    const auto bow = locked([&](Falling& fall) { return rainOf(fall).bowUniform(); });
    ASSERT_TRUE(bow);
    const QImage shot = test::grabScreen();

    // At the top of the arc: warm light on its outer side, blue to violet on its inner side,
    // where the sky showed before (a patch, so that a drop passing by weighs little).
    const auto patchAt = [&](float across) {
        const float y = bow->center.y + bow->radius + across * bow->width;
        return QRect(int(bow->center.x) - 20, shot.height() - int(y) - 1, 41, 3);
    };
    const QRect outer = patchAt(0.3F);
    const QRect inner = patchAt(-0.3F);
    EXPECT_GT(meanOf(shot, outer, 0), meanOf(before, outer, 0) + 15) << "no warm band outside";
    EXPECT_GT(meanOf(shot, inner, 2), meanOf(before, inner, 2) + 10) << "no blue band inside";
    EXPECT_GT(meanOf(shot, outer, 0) - meanOf(shot, outer, 2), meanOf(shot, inner, 0) - meanOf(shot, inner, 2) + 20)
        << "the band's colours do not run from warm outside to cold inside";
}

} // namespace
} // namespace nivola::weather
