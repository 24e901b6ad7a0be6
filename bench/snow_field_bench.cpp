// The cost of one simulated frame of a whole snow field, as a screen's render thread pays it:
// the field's step, the sprite records for the renderer, and (every 0.2 s, as the weather
// tick does) the hand-over of the ledges. Reports allocations per frame to show that the
// steady state allocates nothing.

#include "layer.h"
#include "weather/snow_field.h"

#include "desktop_scene.h"

#include <benchmark/benchmark.h>

#include <QRectF>
#include <vector>

namespace nivola::bench {
namespace {

using bench::framesPerHandOver;
using bench::frameTime;

struct Scene {
    float width = 0;
    float height = 0;
    float share = 0;
    int windows = 0;
    bool dock = false;
    float burst = 400; // area of the burst thrown every quarter of a second
    bool ground = true;
};

// A desktop of overlapping windows, the Dock and the ground, all with snow lying on them, and
// desk objects throwing a burst of snow into the air every quarter of a second.
class SteppedField {
public:
    explicit SteppedField(const Scene& scene)
        : m_field(false, scene.width, scene.height, Random(2024))
        , m_random(7)
        , m_burst(scene.burst)
    {
        m_field.setFlakeShare(scene.share);
        m_field.setGroundShown(scene.ground);
        m_ledges = bench::desktopLedges(scene.width, scene.height, scene.windows, m_random);
        if (!scene.dock)
            m_ledges.pop_back();
        m_field.setBursts([this] {
            std::vector<SnowBurst> bursts;
            if (++m_burstClock % 15 == 0)
                bursts.push_back(
                    {{m_random.uniform(0, m_field.width()), m_random.uniform(0.5F, 0.9F) * m_field.height()}, m_burst,
                        {}});
            return bursts;
        });
        handOver();
        lay(const_cast<SnowDrift&>(m_field.ground()));
        for (const auto& drift : m_field.ledgeList())
            lay(*drift);
        m_sprites.resize(SnowField::mostGrains + SnowField::mostPuffs);
        for (int frame = 0; frame < 60 * 20; ++frame)
            step();
    }

    void step()
    {
        if (++m_frame % framesPerHandOver == 0)
            handOver();
        m_field.update(std::nullopt, frameTime);
        m_field.writeSprites(m_sprites.data());
    }

    const SnowField& field() const { return m_field; }

private:
    void handOver()
    {
        m_seenAt += double(frameTime) * framesPerHandOver;
        for (SnowLedge& ledge : m_ledges)
            ledge.seenAt = ledge.id == SnowField::dockId ? 0 : m_seenAt;
        m_field.setLedges(m_ledges, false, frameTime * framesPerHandOver);
    }
    // Snow lying at about two thirds of what each column holds.
    static void lay(SnowDrift& drift)
    {
        for (std::size_t c = 0; c < drift.heights.size(); ++c)
            drift.heights[c] = 0.65F * drift.capacity[c];
        drift.updateShape();
    }

    SnowField m_field;
    Random m_random;
    std::vector<SnowLedge> m_ledges;
    std::vector<Sprite> m_sprites;
    double m_seenAt = 100;
    long m_frame = 0;
    long m_burstClock = 0;
    float m_burst;
};

void stepFrames(benchmark::State& state, const Scene& scene)
{
    SteppedField stepped(scene);
    double grains = 0;
    bench::measureFrames(state, [&] {
        stepped.step();
        grains += double(stepped.field().grains().size());
    });
    const auto frames = double(state.iterations());
    state.counters["flakes"] = double(stepped.field().flakes().size());
    state.counters["grains"] = grains / frames; // on average
    state.counters["puffs"] = double(stepped.field().puffs().size());
    state.counters["ledges"] = double(stepped.field().ledgeList().size());
}

// 1920 x 1080 at the normal share (1.25), the ground, the Dock and 12 windows.
void fullHd(benchmark::State& state)
{
    stepFrames(state, {1920, 1080, 1.25F, 12, true});
}
// 3840 x 2160 in heavy snow (share 3.125), the ground and 30 windows.
void ultraHdHeavy(benchmark::State& state)
{
    stepFrames(state, {3840, 2160, 3.125F, 30, false});
}

// The same with the air full of loose snow: large bursts keep the grains near their limit, and
// with no ground (a full-screen window below) they fall on through the bottom.
void ultraHdHeavyFullAir(benchmark::State& state)
{
    stepFrames(state, {3840, 2160, 3.125F, 30, false, 20000, false});
}

BENCHMARK(fullHd)->Unit(benchmark::kMicrosecond)->MinTime(5);
BENCHMARK(ultraHdHeavy)->Unit(benchmark::kMicrosecond)->MinTime(5);
BENCHMARK(ultraHdHeavyFullAir)->Unit(benchmark::kMicrosecond)->MinTime(5);

} // namespace
} // namespace nivola::bench

BENCHMARK_MAIN();
