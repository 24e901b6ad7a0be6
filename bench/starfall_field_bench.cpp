// The cost of one simulated frame of a whole starfall field, as a screen's render thread pays
// it: the field's step, the glint and streak records for the renderer, and (every 0.2 s, as the
// weather tick does) the hand-over of the ledges. Reports allocations per frame to show that
// the steady state allocates nothing.

#include "desktop_scene.h"
#include "layer.h"
#include "weather/starfall_field.h"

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
};

// A desktop of overlapping windows and the Dock, each partly covered by the one in front, with
// the pointer sweeping across the screen.
class SteppedField {
public:
    explicit SteppedField(const Scene& scene)
        : m_field(false, scene.width, scene.height, Random(2024))
        , m_random(7)
    {
        m_field.setShare(scene.share);
        m_ledges = bench::desktopLedges(scene.width, scene.height, scene.windows, m_random);
        // Each window partly covered by another in front of it.
        for (SnowLedge& window : m_ledges) {
            if (window.id == bench::dockId)
                continue;
            const auto top = float(window.frame.bottom());
            const float cover = float(window.frame.left()) + m_random.uniform(0, float(window.frame.width()));
            window.blockers = {{cover, top - 20, cover + 200, top + 20}};
        }
        m_field.setLedges(m_ledges);
        for (int frame = 0; frame < 60 * 20; ++frame)
            step();
    }

    void step()
    {
        if (++m_frame % framesPerHandOver == 0)
            m_field.setLedges(m_ledges);
        const float sweep = float(m_frame % 240) / 240;
        m_field.update(Vec2{sweep * m_field.width(), 0.5F * m_field.height()}, frameTime);
        m_glints.resize(m_field.stars().size() + m_field.sparks().size());
        m_trails.resize(m_field.meteors().size());
        m_field.writeStars(m_glints.data());
        m_field.writeTrails(m_trails.data());
    }

    const StarfallField& field() const { return m_field; }

private:
    StarfallField m_field;
    Random m_random;
    std::vector<SnowLedge> m_ledges;
    std::vector<starfallGpu::Star> m_glints;
    std::vector<starfallGpu::Trail> m_trails;
    long m_frame = 0;
};

void stepFrames(benchmark::State& state, const Scene& scene)
{
    SteppedField stepped(scene);
    double sparks = 0;
    bench::measureFrames(state, [&] {
        stepped.step();
        sparks += double(stepped.field().sparks().size());
    });
    const auto frames = double(state.iterations());
    state.counters["stars"] = double(stepped.field().stars().size());
    state.counters["sparks"] = sparks / frames; // on average
    state.counters["ledges"] = double(stepped.field().ledges().size());
}

// 1920 x 1080 at share 1, the Dock and 12 windows.
void fullHd(benchmark::State& state)
{
    stepFrames(state, {1920, 1080, 1, 12});
}
// 3840 x 2160 at its heaviest (share 3.125), the Dock and 30 windows.
void ultraHdHeavy(benchmark::State& state)
{
    stepFrames(state, {3840, 2160, 3.125F, 30});
}

BENCHMARK(fullHd)->Unit(benchmark::kMicrosecond)->MinTime(5);
BENCHMARK(ultraHdHeavy)->Unit(benchmark::kMicrosecond)->MinTime(5);

} // namespace
} // namespace nivola::bench

BENCHMARK_MAIN();
