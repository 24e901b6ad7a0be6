#include "core/random_source.h"
#include "desk/desk_desktop_fixture.h"
#include "desk/snowballs.h"
#include "platform/clock.h"
#include "platform/coordinate_space.h"
#include "support/wait.h"
#include "support/x11_tools.h"
#include "visitors/desktop_tools.h"
#include "visitors/gift/gift.h"
#include "visitors/gift/gift_panel.h"
#include "visitors/gift/quote_card.h"
#include "visitors/layer.h"
#include "visitors/snowplough/snowplough_panel.h"
#include "visitors/visitors.h"
#include "weather/desktop_snow.h"
#include "weather/snow_controller.h"
#include "weather/snow_drift.h"
#include "weather/snow_field_probe.h"
#include "weather/snow_loop.h"
#include "weather/snow_screen.h"

#include <QTest>
#include <gtest/gtest.h>

namespace nivola::visitors {
namespace {

using namespace Qt::StringLiterals;
// The visitors are tested living in the snow world, which their layer does not link.
using desk::Snowballs;

// The snow world with the visitors living in it and the weather on the session's desktop, as
// the program makes them.
class VisitorsDesktop : public test::DeskDesktopTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DeskDesktopTest::SetUp());
        launch();
        settings().setWeather(ScreenWeather::snow);
        xdotoolLive(moveTo({1700, 150}));
        const Snowballs::Services services = deskServices();
        m_world = std::make_unique<Snowballs>(services);
        m_visitors = std::make_unique<Visitors>(Visitors::Services{
            .defaults = services.defaults,
            .clock = services.clock,
            .events = services.events,
            .attention = services.attention,
            .random = RandomSource::system(),
            .figures = services.figures,
            .space = m_world->space(),
            .coordinates = services.coordinates,
            .feed = &m_world->feed(),
            .settings = &settings(),
        });
        for (DeskInhabitant* visitor : m_visitors->inhabitants())
            m_world->addInhabitant(*visitor);
        m_weather = weatherFeeding(m_world->feed());
        ASSERT_TRUE(test::waitUntil([&] { return !m_world->visitScreens().shown.empty(); }, settles));
    }
    void TearDown() override
    {
        xdotoolLive({u"mouseup"_s, u"1"_s});
        m_weather.reset();
        m_world.reset();
        m_visitors.reset();
        DeskDesktopTest::TearDown();
    }

    // The gift lies still: it stood on its floor for a few frames.
    bool giftRests()
    {
        const Gift* gift = m_visitors->gifts().gift();
        if (!gift || gift->fall != 0 || gift->dragging()) {
            m_still = 0;
            return false;
        }
        const QPointF at(gift->x, gift->bottom);
        m_still = at == m_lastAt ? m_still + 1 : 0;
        m_lastAt = at;
        return m_still > 10;
    }
    QPointF giftMiddle() const { return {m_visitors->gifts().gift()->x, m_visitors->gifts().gift()->bottom + 20}; }

    std::unique_ptr<Snowballs> m_world;
    std::unique_ptr<Visitors> m_visitors;
    std::unique_ptr<SnowController> m_weather;
    int m_still = 0;
    QPointF m_lastAt;
};

// Santa's natural visit, brought forward, throws the day's gift onto the ground or the dock; it is
// dragged elsewhere, clicked open onto its card, and the card goes when clicked.
TEST_F(VisitorsDesktop, SantasGiftLandsIsDraggedAndOpensOntoItsCard)
{
    m_visitors->santa().model().visits().nextAt = Clock::system().now();
    ASSERT_TRUE(test::waitUntil([&] { return m_visitors->gifts().gift() != nullptr; }, 90000)) << "no gift was thrown";
    ASSERT_TRUE(test::waitUntil([&] { return giftRests(); }, settles)) << "the gift never came to rest";
    const VisitScreen screen = m_world->visitScreens().shown.front();
    const double bottom = m_visitors->gifts().gift()->bottom;
    const bool onGround = std::abs(bottom - (screen.frame.y() + 2)) < 1;
    const bool onDock = screen.dock && std::abs(bottom - (screen.dock->top - 2)) < 1;
    EXPECT_TRUE(onGround || onDock) << "lies at " << bottom;
    ASSERT_TRUE(m_visitors->gifts().giftPanel()->takesPointer());

    // Dragged 160 pixels sideways, it lands again there.
    const double before = m_visitors->gifts().gift()->x;
    const double way = before < screen.frame.center().x() ? 1 : -1;
    const QPoint from = rootOf(giftMiddle());
    xdotoolLive(moveTo(from));
    QTest::qWait(300);
    xdotoolLive({u"mousedown"_s, u"1"_s});
    QStringList drag;
    for (int i = 1; i <= 16; ++i)
        drag << moveTo(from + QPoint(int(way * 10 * i), -2 * i)) << u"sleep"_s << u"0.04"_s;
    drag << u"mouseup"_s << u"1"_s;
    xdotoolLive(drag);
    ASSERT_TRUE(test::waitUntil([&] { return giftRests(); }, settles)) << "the dragged gift never came to rest";
    EXPECT_NEAR(m_visitors->gifts().gift()->x, before + way * 160, 24);
    EXPECT_TRUE(events().names().contains(u"gift moved"_s));
    EXPECT_FALSE(events().names().contains(u"gift opened"_s)) << "a drag does not open it";

    // A click opens it onto the card above it.
    const QPointF lay = giftMiddle();
    ASSERT_TRUE(test::click(rootOf(lay)));
    ASSERT_TRUE(
        test::waitUntil([&] { return m_visitors->gifts().card() && m_visitors->gifts().card()->isVisible(); }, settles))
        << "no card opened";
    EXPECT_TRUE(events().names().contains(u"gift opened"_s));
    EXPECT_TRUE(test::waitUntil([&] { return m_visitors->gifts().gift() == nullptr; }, settles));
    QuoteCard& card = *m_visitors->gifts().card();
    const CoordinateSpace space = CoordinateSpace::current();
    const QRect shown = space.toNative(QRectF(card.geometry())).toRect();
    EXPECT_LT(shown.bottom(), rootOf(lay).y()) << "the card stands above the gift";

    // A click on it fades it away.
    QTest::qWait(500);
    ASSERT_TRUE(test::click(shown.center()));
    EXPECT_TRUE(test::waitUntil([&] { return card.fading(); }, settles)) << "the click did not reach the card";
    EXPECT_TRUE(test::waitUntil([&] { return !card.isVisible(); }, settles));
}

// Two monitors side by side on the session's screen, taken away again when it ends.
class TwoMonitors {
public:
    TwoMonitors()
    {
        m_made = xrandr({u"--setmonitor"_s, u"nivola-left"_s, u"960/254x1080/286+0+0"_s, u"screen"_s}) == 0
            && xrandr({u"--setmonitor"_s, u"nivola-right"_s, u"960/254x1080/286+960+0"_s, u"none"_s}) == 0;
    }
    ~TwoMonitors()
    {
        xrandr({u"--delmonitor"_s, u"nivola-right"_s});
        xrandr({u"--delmonitor"_s, u"nivola-left"_s});
    }
    TwoMonitors(const TwoMonitors&) = delete;
    TwoMonitors& operator=(const TwoMonitors&) = delete;

    bool made() const { return m_made; }

private:
    static int xrandr(const QStringList& arguments) { return test::runTool(u"xrandr"_s, arguments); }
    bool m_made = false;
};

// With two monitors and the visitors crossing screens, a sent sleigh flies across both.
TEST_F(VisitorsDesktop, WithTwoMonitorsTheSleighCrossesBoth)
{
    settings().setAcrossScreens(true);
    const TwoMonitors monitors;
    ASSERT_TRUE(monitors.made());
    ASSERT_TRUE(test::waitUntil([&] { return m_world->visitScreens().shown.size() == 2; }, settles))
        << "the second monitor was not seen";
    m_visitors->santa().send(false);
    ASSERT_TRUE(test::waitUntil([&] { return m_visitors->santa().model().run().has_value(); }, settles))
        << "no sleigh came";
    bool left = false;
    bool right = false;
    const bool flown = test::waitUntil(
        [&] {
            const auto& run = m_visitors->santa().model().run();
            if (!run)
                return true;
            if (m_visitors->santa().visible()) {
                left = left || (run->center > 100 && run->center < 860);
                right = right || (run->center > 1060 && run->center < 1820);
            }
            return false;
        },
        60000);
    EXPECT_TRUE(flown) << "the sleigh never left";
    EXPECT_TRUE(left && right) << "seen on the left: " << left << ", on the right: " << right;
}

// The mean height of the ground's snow between `from` and `to` (global x) on the first screen.
float groundBetween(const SnowController& weather, const QRectF& screen, double from, double to)
{
    const auto& panels = static_cast<const SnowScreen&>(*weather.screens().at(0).panels);
    return panels.loop().locked([&](SnowLoop::Shared&, Falling& fall) {
        const std::vector<float>& heights = test::snowOf(fall).field().ground().heights;
        const auto column = [&](double x) {
            return std::clamp(int((x - screen.x()) / SnowDrift::columnWidth), 0, int(heights.size()));
        };
        const int first = column(std::min(from, to));
        const int last = column(std::max(from, to));
        float sum = 0;
        for (int i = first; i < last; ++i)
            sum += heights[std::size_t(i)];
        return last > first ? sum / float(last - first) : 0.0F;
    });
}

// Lays `depth` points of snow on the whole ground of the weather's first screen (less where a
// column holds less), as a long snowfall leaves it.
void fillGround(const SnowController& weather, float depth)
{
    const auto& panels = static_cast<const SnowScreen&>(*weather.screens().at(0).panels);
    panels.loop().locked([&](SnowLoop::Shared&, Falling& fall) {
        SnowDrift& ground = SnowFieldProbe::ground(test::snowOf(fall).field());
        for (std::size_t i = 0; i < ground.heights.size(); ++i)
            ground.heights[i] = std::max(ground.heights[i], std::min(depth, ground.capacity[i]));
        ground.updateShape();
    });
}

// With snow lying on the ground, a sent snowplough drives along the screen's bottom in a window no
// wider than itself that lets the pointer through, and the ground's snow behind it is lower.
TEST_F(VisitorsDesktop, ASentPloughClearsTheGroundSnow)
{
    settings().setPloughEvery(0);
    const VisitScreen screen = m_world->visitScreens().plough.front();
    const DisplayOrigin origin = DisplayOrigin::of(screen.frame);
    const auto depth = [&] {
        const std::map<DisplayOrigin, float> depths = m_world->feed().depths();
        const auto found = depths.find(origin);
        return found != depths.end() ? found->second : 0.0F;
    };
    // Well above the bed the blade leaves, which is deeper than `leave` where the snow lies deep,
    // on the whole ground and on the stretch that is measured: the deepest one away from the
    // screen's ends, since the windows above shelter the ground beneath them and the wind moves
    // their shelter.
    const float deep = 3 * float(Snowplough::leave);
    const double middle = screen.frame.center().x();
    double measured = middle;
    const auto stretch = [&] { return groundBetween(*m_weather, screen.frame, measured - 100, measured + 100); };
    const auto deepestStretch = [&] {
        float most = -1;
        for (int step = 0; screen.frame.x() + 300 + step * 40 <= screen.frame.right() - 300; ++step) {
            const double x = screen.frame.x() + 300 + step * 40;
            const float lying = groundBetween(*m_weather, screen.frame, x - 100, x + 100);
            if (lying > most) {
                most = lying;
                measured = x;
            }
        }
        return most;
    };
    // The snow a long snowfall leaves, laid at once rather than waited for.
    fillGround(*m_weather, 2 * deep);
    ASSERT_TRUE(test::waitUntil([&] { return depth() > deep && deepestStretch() > deep; }, settles))
        << "the snow lies " << depth() << " deep, " << stretch() << " where it lies deepest";

    // The pointer waits ahead of the plough, low over the ground; the stretch further on is
    // measured just before the plough comes and once it has passed.
    m_visitors->plough().send(false);
    ASSERT_TRUE(test::waitUntil([&] { return m_visitors->plough().model()->run().has_value(); }, settles))
        << "no plough came";
    const double way = m_visitors->plough().model()->run()->way;
    const QPointF ahead(middle - way * 300, screen.frame.y() + 30);
    const double from = measured - way * 100;
    const double to = measured + way * 100;
    xdotoolLive(moveTo(rootOf(ahead)));
    std::optional<bool> passedThrough;
    std::optional<float> before;
    std::optional<float> after;
    bool atBottom = false;
    const bool driven = test::waitUntil(
        [&] {
            const std::optional<Snowplough::Run>& run = m_visitors->plough().model()->run();
            if (!run)
                return true;
            const double front = (run->front - from) * way;
            if (!before && front > -40)
                before = stretch();
            if (before && !after && (run->front - to) * way > Snowplough::length + 20)
                after = stretch();
            SnowploughPanel* panel = m_visitors->plough().panel();
            if (panel && panel->visible()) {
                const QRect shown = CoordinateSpace::current().toNative(QRectF(panel->window().geometry())).toRect();
                EXPECT_LE(shown.width(),
                    rootOf(QPointF(screen.frame.right(), 0)).x() - rootOf(QPointF(screen.frame.x(), 0)).x());
                atBottom = atBottom || std::abs(shown.bottom() - rootOf(screen.frame.topLeft()).y()) <= 2;
                const QPoint pointer = rootOf(ahead);
                if (!passedThrough && shown.adjusted(4, 4, -4, -4).contains(pointer))
                    passedThrough = test::topWindowUnderPointer() != panel->window().winId();
            }
            return false;
        },
        60000);
    ASSERT_TRUE(driven) << "the plough never finished";
    EXPECT_TRUE(atBottom) << "not along the screen's bottom";
    ASSERT_TRUE(passedThrough.has_value()) << "the plough never passed the pointer";
    EXPECT_TRUE(*passedThrough) << "its window took the pointer";
    ASSERT_TRUE(before && after);
    EXPECT_LT(*after, *before - 1) << "the ground's snow lay " << *before << " deep";
    EXPECT_TRUE(events().names().contains(u"snowplough came"_s));
}

} // namespace
} // namespace nivola::visitors
