#include "core/attention_queue.h"
#include "core/core_fixtures.h"
#include "core/random_source.h"
#include "desk/desk_desktop_fixture.h"
#include "desk/snowballs.h"
#include "fight/layer.h"
#include "fight/snowman_fight.h"
#include "kit/figure/figure_window.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "snowman/snowman_fight_panel.h"
#include "support/wait.h"
#include "support/x11_tools.h"
#include "weather/snow_controller.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace nivola::fight {
namespace {

using namespace Qt::StringLiterals;
// The fight is tested living in the snow world, which its layer does not link.
using desk::Snowballs;

// Generous bounds for a machine drawing in software and busy with other builds.
constexpr int settles = 20000; // ms for the weather to report the screens and the dock
constexpr int longestBout = 90000; // ms for any story to play out

// Whether some pixel of `image` is near the colour (r, g, b).
bool shows(const QImage& image, int r, int g, int b)
{
    constexpr int tolerance = 30;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance
                && std::abs(c.blue() - b) <= tolerance)
                return true;
        }
    }
    return false;
}

// Whether the X window is mapped and viewable.
bool viewable(WId window)
{
    QByteArray info;
    if (test::runTool(u"xwininfo"_s, {u"-id"_s, QString::number(window)}, &info) != 0)
        return false;
    return info.contains("IsViewable");
}

// The snow world with the fight living in it and the weather on the session's desktop, as the
// program makes them.
class SnowmanFightDesktop : public test::DeskDesktopTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DeskDesktopTest::SetUp());
        launch();
        settings().setWeather(ScreenWeather::snow);
        const Snowballs::Services services = deskServices();
        m_world = std::make_unique<Snowballs>(services);
        m_fight = std::make_unique<SnowmanFight>(SnowmanFight::Services{
            .feed = m_world->feed(),
            .defaults = services.defaults,
            .clock = services.clock,
            .events = services.events,
            .attention = services.attention,
            .random = RandomSource::system(),
            .figures = services.figures,
            .coordinates = services.coordinates,
        });
        m_world->addInhabitant(*m_fight);
        m_weather = weatherFeeding(m_world->feed());
        ASSERT_TRUE(test::waitUntil([&] { return !m_world->visitScreens().shown.empty(); }, settles));
    }
    // The program ends: the weather first, which reports to the world's feed.
    void TearDown() override
    {
        m_weather.reset();
        m_world.reset();
        m_fight.reset();
        DeskDesktopTest::TearDown();
    }

    const std::optional<Bout>& bout() const { return m_fight->bout(); }

    std::unique_ptr<Snowballs> m_world;
    std::unique_ptr<SnowmanFight> m_fight;
    std::unique_ptr<SnowController> m_weather;
};

// Sent from the menu, two snowmen fight on the floor of the screen beside the dock: the stage
// shows and changes from frame to frame, balls fly, and when the story is over the stage goes.
TEST_F(SnowmanFightDesktop, ASentFightPlaysBesideTheDockAndGoes)
{
    m_fight->send();
    EXPECT_TRUE(events().names().contains(u"snowman fight"_s));
    ASSERT_TRUE(test::waitUntil([&] { return bout().has_value(); }, settles)) << "no fight started";

    const VisitScreen screen = m_world->visitScreens().shown.front();
    const Bout& started = *bout();
    EXPECT_EQ(started.floor, screen.frame.y()) << "on the screen's bottom edge";
    ASSERT_TRUE(screen.dock) << "the session's dock was not read";
    EXPECT_TRUE(started.story.maxX <= screen.dock->minX || started.story.minX >= screen.dock->maxX)
        << "beside the dock, not on it";

    const SnowmanFightPanel& stage = m_fight->panel();
    ASSERT_NE(stage.window(), nullptr);
    const WId window = stage.window()->winId();
    ASSERT_TRUE(test::waitUntil([&] { return viewable(window); }, settles)) << "the stage did not show";

    // The stage on the screen, in root pixels, sampled until a ball flies and the story ends.
    const CoordinateSpace space = CoordinateSpace::current();
    const QRect shot = space.toNative(space.fromGlobal(stage.frame())).toRect();
    std::set<std::size_t> looks;
    bool blue = false;
    bool red = false;
    bool flew = false;
    const bool ended = test::waitUntil(
        [&] {
            if (!bout())
                return true;
            flew = flew || !bout()->flights.empty();
            if (looks.size() < 3 || !blue || !red) {
                const QImage look = test::grabScreen().copy(shot);
                looks.insert(qHashBits(look.constBits(), std::size_t(look.sizeInBytes())));
                blue = blue || shows(look, 31, 112, 224);
                red = red || shows(look, 222, 51, 64);
            }
            return false;
        },
        longestBout);
    ASSERT_TRUE(ended) << "the fight never ended";
    EXPECT_TRUE(blue && red) << "the blue and the red fighter were not seen";
    EXPECT_TRUE(flew) << "no ball was thrown";
    EXPECT_GE(looks.size(), 3u) << "the stage did not change from frame to frame";
    EXPECT_TRUE(test::waitUntil([&] { return !viewable(window); }, settles)) << "the stage stayed on screen";
    EXPECT_FALSE(stage.isShown());
}

} // namespace
} // namespace nivola::fight
