// What a frame of the visitors costs the program at two pixels a point on a 1920 x 1080 screen:
// Santa flying along its bottom, his step with his panel's repaint (goal: under 1 ms, aim 0.5 ms);
// the day's gift resting on the ground, which only turns its box and pulses its halo; and a
// frame of a wish's trip, its stage and its sleigh; the yeti visiting a snowman, its step with
// its panel and its snowballs in the air (goal: under 0.5 ms); and the elves' scenes, three elves
// rolling three balls into a snowman that a yeti smashes and is pelted for (goal: under 1 ms a
// frame across the scene). Runs offscreen: the cost is the program's own,
// not the X server's.
#include "core/attention_queue.h"
#include "core/random_source.h"
#include "core/usage_events.h"
#include "layer.h"
#include "platform/clock.h"
#include "platform/compositor.h"
#include "platform/coordinate_space.h"
#include "platform/defaults.h"
#include "platform/null_desktop.h"
#include "visitors/desk_snowmen.h"
#include "visitors/elves/elves.h"
#include "visitors/elves/elves_show.h"
#include "visitors/gift/gift.h"
#include "visitors/gift/gift_panel.h"
#include "visitors/santa/santa_panel.h"
#include "visitors/visitors.h"
#include "visitors/wishes/wish_stage.h"
#include "visitors/wishes/wish_trip.h"
#include "weather/snowball_feed.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace nivola::bench;
using namespace Qt::StringLiterals;

constexpr double frameTime = 1.0 / 60;
const QRectF screen{0, 0, 1920, 1080};

class QuietEvents final : public UsageEvents {
public:
    QuietEvents(Defaults& defaults, Clock& clock)
        : UsageEvents(defaults, clock)
    {
    }
    void capture(const QString& /*name*/, const QVariantMap& /*properties*/) override { }
};

// A compositor blends the figures, as on the desktops the program is made for.
class BlendingCompositor final : public Compositor {
public:
    bool active() const override { return true; }
};

// What every visitor's window stands on, without a window system to reach.
struct Figures {
    NullWindowLevels levels;
    BlendingCompositor compositor;
    FigureWindow::Services services{levels, compositor, Clock::system()};
    CoordinateSpace space = CoordinateSpace::current();
};

// The visitors started and stepped as the snow world does: each in its order.
void startVisitors(Visitors& visitors, double now)
{
    for (DeskInhabitant* visitor : visitors.inhabitants())
        visitor->start(now);
}

void stepVisitors(Visitors& visitors, const DeskScene& scene)
{
    for (DeskInhabitant* visitor : visitors.inhabitants())
        visitor->step(scene);
}

// The visitors on one screen, stepped frame by frame as the snow world steps them.
class Desk {
public:
    Desk() { startVisitors(m_visitors, m_now); }

    void step()
    {
        if (!m_visitors.santa().model().run() && !m_visitors.santa().model().sent)
            m_visitors.santa().send(false);
        m_now += frameTime;
        const DeskScene scene{
            .now = m_now,
            .dt = frameTime,
            .pointer = std::nullopt,
            .screens = m_screens,
            .ledges = m_ledges,
            .screensRead = false,
            .obstacles = m_obstacles,
        };
        stepVisitors(m_visitors, scene);
    }

private:
    QTemporaryDir m_folder;
    Defaults m_defaults{m_folder.filePath(u"defaults.json"_s)};
    QuietEvents m_events{m_defaults, Clock::system()};
    AttentionQueue m_attention{Clock::system()};
    Figures m_figures;
    double m_now = Clock::system().now();
    VisitScreens m_screens{{{{screen, screen}, true, std::nullopt}}, {{{screen, screen}, true, std::nullopt}}, {}};
    Ledges m_ledges;
    std::vector<Obstacle> m_obstacles;
    Visitors m_visitors{{
        .defaults = m_defaults,
        .clock = Clock::system(),
        .events = m_events,
        .attention = m_attention,
        .random = RandomSource::system(),
        .figures = m_figures.services,
        .space = m_figures.space,
        .coordinates = &CoordinateSpace::current,
    }};
};

void santaFlying(benchmark::State& state)
{
    Desk desk;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        desk.step();
        QCoreApplication::processEvents(); // the repaints
    }
}
BENCHMARK(santaFlying)->Unit(benchmark::kMicrosecond);

void restingGift(benchmark::State& state)
{
    QTemporaryDir folder;
    Defaults defaults(folder.filePath(u"defaults.json"_s));
    QuietEvents events(defaults, Clock::system());
    Figures figures;
    Gift gift(Gift::Look::gift, {600, 2}, events);
    GiftPanel panel(gift.look, figures.services, figures.space);
    const std::vector<VisitScreen> screens{{{screen, screen}, true, std::nullopt}};
    double now = 0;
    for (int frame = 0; frame < 600; ++frame) { // it lands and rests
        now += frameTime;
        panel.show(gift.step(screens, now, frameTime));
    }
    QCoreApplication::processEvents();
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        now += frameTime;
        panel.show(gift.step(screens, now, frameTime));
        QCoreApplication::processEvents();
    }
}
BENCHMARK(restingGift)->Unit(benchmark::kMicrosecond);

// Always the same share of every range: three elves, and the yeti comes from the left.
class SteadyRandom final : public RandomSource {
public:
    double uniform(double low, double high) override { return low + (high - low) * 0.9; }
};

// Scene after scene of three elves building a snowman that the yeti smashes and is pelted for,
// each frame's step with its panels' repaints.
void elvesScene(benchmark::State& state)
{
    QTemporaryDir folder;
    Defaults defaults(folder.filePath(u"defaults.json"_s));
    QuietEvents events(defaults, Clock::system());
    Figures figures;
    SteadyRandom random;
    SnowballFeed feed;
    Elves elves({&feed, events, random});
    elves.setShow(std::make_unique<ElvesShow>(figures.services, figures.space));
    const std::vector<VisitScreen> screens{{{screen, screen}, true, std::nullopt}};
    double now = 0;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        if (!elves.scene() && !elves.sent())
            elves.send(Elves::Ending::snowball);
        now += frameTime;
        elves.step(screens, true, now, frameTime);
        QCoreApplication::processEvents();
        feed.takeBursts(screen);
    }
}
BENCHMARK(elvesScene)->Unit(benchmark::kMicrosecond);

// The sleigh carrying the present off with its sparks, the busiest part of the show.
void wishFlight(benchmark::State& state, bool showStage, bool showSleigh)
{
    Figures figures;
    WishTrip::Plan plan = WishTrip::Plan::make(false, screen, screen, 0);
    plan.end = plan.flightTime() + 0.9;
    WishStage stage(u"A sled for the hill"_s, figures.services, figures.space);
    SantaPanel sleigh(figures.services, figures.space, false);
    double t = WishTrip::sparksFrom;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        t += frameTime;
        if (t > plan.end - 1)
            t = WishTrip::sparksFrom;
        const WishTrip::Scene scene = WishTrip::scene(plan, t);
        Santa::Pose pose;
        pose.way = plan.way;
        pose.tilt = scene.tilt;
        pose.time = scene.gallop;
        pose.armAngle = scene.armAngle;
        const QSizeF size(Santa::figureWidth, Santa::panelHeight);
        if (showSleigh)
            sleigh.show(
                Santa::Piece{{{scene.sleigh.x() - size.width() / 2, scene.sleigh.y() - Santa::panelBelow}, size},
                    {size.width() / 2, size.height() / 2}, true},
                pose);
        if (showStage)
            stage.show(scene);
        QCoreApplication::processEvents();
    }
}
BENCHMARK_CAPTURE(wishFlight, whole, true, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(wishFlight, stage, true, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(wishFlight, sleigh, false, true)->Unit(benchmark::kMicrosecond);

// One snowman standing on the ground, which the user holds up: the yeti keeps away and throws
// at it, visit after visit. Melting takes nothing away, so every visit finds it.
class HeldSnowman final : public DeskSnowmen {
public:
    std::vector<Stack> stacks() const override
    {
        Stack stack;
        stack.balls = {{1, {1500, 25}, 24}, {2, {1500, 62}, 18}, {3, {1500, 88}, 12}};
        return {stack};
    }
    std::optional<int> dragged() const override { return 1; }
    int ballCount() const override { return 3; }
    void melt(int /*ballId*/) override { }
    std::optional<SentSnowman> travelling(int /*bottomId*/) const override { return std::nullopt; }
    bool hasRoom(std::size_t /*balls*/) const override { return false; }
    bool arrive(const SentSnowman& /*snowman*/, double /*x*/, const QRectF& /*screen*/) override { return false; }
    void setPicker(std::function<bool(int)> /*picker*/) override { }
    std::vector<Ball> riders() const override { return {}; }
    void board(int /*bottomId*/, std::optional<Vec2d> /*carryPoint*/) override { }
    void load(const SentSnowman& /*snowman*/, Vec2d /*carryPoint*/) override { }
    void ride(Vec2d /*carryPoint*/) override { }
    void dropRiders() override { }
    void raise(int /*bottomId*/) override { }
};

void yetiVisits(benchmark::State& state)
{
    QTemporaryDir folder;
    Defaults defaults(folder.filePath(u"defaults.json"_s));
    QuietEvents events(defaults, Clock::system());
    AttentionQueue attention(Clock::system());
    Figures figures;
    SnowballFeed feed;
    HeldSnowman snowman;
    const VisitScreens screens{{{{screen, screen}, true, std::nullopt}}, {{{screen, screen}, true, std::nullopt}}, {}};
    const Ledges ledges;
    const std::vector<Obstacle> obstacles;
    Visitors visitors({
        .defaults = defaults,
        .clock = Clock::system(),
        .events = events,
        .attention = attention,
        .random = RandomSource::system(),
        .figures = figures.services,
        .space = figures.space,
        .coordinates = &CoordinateSpace::current,
        .feed = &feed,
        .snowmen = &snowman,
    });
    double now = Clock::system().now();
    startVisitors(visitors, now);
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        if (!visitors.yeti().model()->run() && !visitors.yeti().model()->sent)
            visitors.yeti().send();
        now += frameTime;
        stepVisitors(visitors,
            {
                .now = now,
                .dt = frameTime,
                .pointer = std::nullopt,
                .screens = screens,
                .ledges = ledges,
                .screensRead = false,
                .obstacles = obstacles,
            });
        (void)feed.takeBursts(screen);
        QCoreApplication::processEvents(); // the repaints
    }
}
BENCHMARK(yetiVisits)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "2"); // two pixels a point
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
