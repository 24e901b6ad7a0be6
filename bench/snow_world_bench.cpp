// The cost of one frame of the desk snow world's balls, as its tick pays it on the GUI thread:
// every ball's move (rolling, riding, flying, landing), the collisions on the ledges and the
// snowmen's dress. Thirty balls over a 1920 × 1080 screen with the ground, a dock and four
// windows, one of them dragged to and fro: three snowmen stand, the other balls are kicked into
// the air one after another, roll, collide, stack and land; melted or lost balls are made again.

#include "desk/snow_world.h"
#include "layer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace nivola::bench {
namespace {

constexpr double frameTime = 1.0 / 60;
constexpr double width = 1920;
constexpr double height = 1080;
constexpr int snowmen = 3;

class NoEffects final : public SnowWorld::Effects {
public:
    void ballMade(const Ball&) override { }
    void raise(int) override { }
    void puff(const QRectF&, const SnowBurst&) override { }
    void capture(const QString&, const QVariantMap&) override { }
    bool hitVisitor(const Ball&) override { return false; }
    void dragLetGo() override { }
};

class Desk {
public:
    Desk()
    {
        m_world.screens = {QRectF(0, 0, width, height)};
        add(LedgeKey::groundId, 0, width, 5, std::numeric_limits<double>::max());
        add(LedgeKey::dockId, 660, 1260, 70, height - 70);
        add(11, 100, 700, 400, height - 400);
        add(12, 500, 1100, 650, height - 650);
        add(13, 1200, 1800, 300, height - 300);
        add(14, 900, 1500, 850, height - 850);
        for (int i = 0; i < snowmen; ++i)
            m_world.placeStack({SavedStack::Place{SavedStack::Place::Ground()}, 0, 0, 300.0 + 600 * i, {22, 17, 12},
                                   std::nullopt, std::nullopt, std::nullopt},
                m_ground, m_world.ledges.at(m_ground));
        m_snowmenBalls = m_world.nextID;
        refill();
        for (int frame = 0; frame < 600; ++frame)
            step();
    }

    void step()
    {
        ++m_frame;
        dragWindow();
        kick();
        m_world.step(frameTime, m_stashed);
        m_inAir += std::count_if(
            m_world.balls.begin(), m_world.balls.end(), [](const Ball& ball) { return !ball.support; });
        m_lost += std::count_if(m_world.balls.begin(), m_world.balls.end(), [](const Ball& ball) { return ball.gone; });
        std::erase_if(m_world.balls, [](const Ball& ball) { return ball.gone; });
        refill();
    }

    // Per frame, on average since the desk was made: balls in the air, balls melted or lost.
    double inAir() const { return double(m_inAir) / double(m_frame); }
    double lost() const { return double(m_lost) / double(m_frame); }

private:
    void add(std::uint32_t id, double minX, double maxX, double top, double room)
    {
        Ledge ledge{minX, maxX, top, (minX + maxX) / 2};
        ledge.shown = true;
        ledge.ground = id == LedgeKey::groundId;
        ledge.onWindow = id != LedgeKey::groundId && id != LedgeKey::dockId;
        ledge.room = room;
        m_world.ledges[{0, 0, id}] = ledge;
    }

    // Window 11 swings sideways, carrying what stands on it.
    void dragWindow()
    {
        Ledge& ledge = m_world.ledges.at({0, 0, 11});
        const double speed = 400 * std::cos(m_frame * frameTime * 2);
        ledge.velocity = {speed, 0};
        ledge.minX += speed * frameTime;
        ledge.maxX += speed * frameTime;
        ledge.middle += speed * frameTime;
    }

    // Every other frame one resting ball that carries none is kicked up and sideways, off the
    // ledge or ball it rests on; the snowmen's balls are left standing.
    void kick()
    {
        if (m_frame % 2 != 0)
            return;
        std::uniform_int_distribution<std::size_t> pick(0, m_world.balls.size() - 1);
        Ball& ball = m_world.balls[pick(m_random)];
        if (ball.id < m_snowmenBalls || !ball.support || m_world.ballsAbove().carries(ball.id))
            return;
        std::uniform_real_distribution<double> sideways(-600, 600);
        std::uniform_real_distribution<double> up(300, 900);
        ball.support.reset();
        ball.velocity = {sideways(m_random), up(m_random)};
    }

    void refill()
    {
        std::uniform_real_distribution<double> across(50, width - 50);
        std::uniform_real_distribution<double> radius(8, 20);
        while (m_world.balls.size() < SnowWorld::mostBalls)
            m_world.makeBall(std::nullopt, {across(m_random), height - 100}, radius(m_random));
    }

    NoEffects m_effects;
    SnowWorld m_world{m_effects};
    const LedgeKey m_ground{0, 0, LedgeKey::groundId};
    std::set<int> m_stashed;
    std::mt19937 m_random{2024};
    int m_snowmenBalls = 0; // the ids below it
    long m_frame = 0;
    long m_inAir = 0;
    long m_lost = 0;
};

void thirtyBalls(benchmark::State& state)
{
    Desk desk;
    for (auto _ : state) // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        desk.step();
    state.counters["inAir"] = desk.inAir();
    state.counters["lost"] = desk.lost();
}
BENCHMARK(thirtyBalls)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace nivola::bench

BENCHMARK_MAIN();
