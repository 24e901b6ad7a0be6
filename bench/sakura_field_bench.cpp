// The cost of one simulated frame of a whole petal field, as a screen's render thread pays it:
// the field's step, the instance records for the renderer, and (every 0.2 s, as the weather
// tick does) the hand-over of the ledges. Reports allocations per frame to show that the
// steady state allocates nothing.

#include "layer.h"
#include "weather/sakura_field.h"

#include "desktop_scene.h"

#include <benchmark/benchmark.h>

#include <QRectF>
#include <algorithm>
#include <vector>

namespace nivola::bench {
namespace {

using bench::framesPerHandOver;
using bench::frameTime;

struct Scene {
    SakuraField::Kind kind = SakuraField::Kind::petals;
    float width = 0;
    float height = 0;
    float share = 0;
    int windows = 0;
};

// A desktop of overlapping windows and the Dock, with petals settling on them, the ground and
// each other's tops for 20 s before the measuring starts.
class SteppedField {
public:
    explicit SteppedField(const Scene& scene)
        : m_field(scene.kind, false, scene.width, scene.height, Random(2024))
    {
        Random random(7);
        m_field.setPetalShare(scene.share);
        m_ledges = bench::desktopLedges(scene.width, scene.height, scene.windows, random);
        handOver();
        m_sprites.reserve(4096);
        for (int frame = 0; frame < 60 * 20; ++frame)
            step();
    }

    void step()
    {
        if (++m_frame % framesPerHandOver == 0)
            handOver();
        m_field.update(std::nullopt, frameTime);
        m_sprites.resize(m_field.petals().size());
        m_field.writeSprites(m_sprites.data());
    }

    const SakuraField& field() const { return m_field; }

private:
    void handOver() { m_field.setLedges(m_ledges, false, frameTime * framesPerHandOver); }

    SakuraField m_field;
    std::vector<SnowLedge> m_ledges;
    std::vector<SakuraSprite> m_sprites;
    long m_frame = 0;
};

void stepFrames(benchmark::State& state, const Scene& scene)
{
    SteppedField stepped(scene);
    bench::measureFrames(state, [&] { stepped.step(); });
    const auto& petals = stepped.field().petals();
    state.counters["petals"] = double(petals.size());
    state.counters["resting"]
        = double(std::count_if(petals.begin(), petals.end(), [](const auto& p) { return p.rest.has_value(); }));
}

// 1920 x 1080 at share 1, the Dock and 12 windows.
void fullHd(benchmark::State& state)
{
    stepFrames(state, {SakuraField::Kind::petals, 1920, 1080, 1, 12});
}
// 3840 x 2160 at share 3.125, the Dock and 30 windows.
void ultraHdHeavy(benchmark::State& state)
{
    stepFrames(state, {SakuraField::Kind::petals, 3840, 2160, 3.125F, 30});
}
// The same with leaves, which rest longer and more of them.
void ultraHdHeavyLeaves(benchmark::State& state)
{
    stepFrames(state, {SakuraField::Kind::leaves, 3840, 2160, 3.125F, 30});
}

BENCHMARK(fullHd)->Unit(benchmark::kMicrosecond)->MinTime(3);
BENCHMARK(ultraHdHeavy)->Unit(benchmark::kMicrosecond)->MinTime(3);
BENCHMARK(ultraHdHeavyLeaves)->Unit(benchmark::kMicrosecond)->MinTime(3);

} // namespace
} // namespace nivola::bench

BENCHMARK_MAIN();
