// The cost of one simulated frame of a whole rain field, as a screen's render thread pays it:
// the field's step, the stroke records for the renderer, and (every 0.2 s, as the weather tick
// does) the hand-over of the window tops. Natural lightning strikes now and then, and a directed
// strike every 3 s leaves a scorch. Reports allocations per frame.

#include "desktop_scene.h"
#include "layer.h"
#include "weather/rain_field.h"

#include <benchmark/benchmark.h>

#include <QRectF>
#include <vector>

namespace nivola::bench {
namespace {

using bench::framesPerHandOver;
using bench::frameTime;
constexpr int framesPerAimedStrike = 180;

struct Scene {
    float width = 0;
    float height = 0;
    float share = 0;
    int windows = 0;
};

// A desktop of overlapping windows and the Dock, with rain, a rainbow and lightning.
class SteppedField {
public:
    explicit SteppedField(const Scene& scene)
        : m_field(false, scene.width, scene.height, scene.share, Random(2024))
        , m_random(7)
    {
        m_field.setRainbow(true);
        m_ledges = bench::desktopLedges(scene.width, scene.height, scene.windows, m_random);
        for (int frame = 0; frame < 60 * 20; ++frame)
            step();
    }

    void step()
    {
        ++m_frame;
        if (m_frame % framesPerHandOver == 0)
            m_field.setLedges(m_ledges, false, frameTime * framesPerHandOver);
        if (m_frame % framesPerAimedStrike == 0)
            m_field.strike({m_field.width() / 2, 35}, 48);
        m_field.update(std::nullopt, frameTime);
        m_strokes.resize(m_field.strokeCount());
        m_field.writeStrokes(m_strokes.data());
    }

    const RainField& field() const { return m_field; }

private:
    RainField m_field;
    Random m_random;
    std::vector<SnowLedge> m_ledges;
    std::vector<RainField::Stroke> m_strokes;
    long m_frame = 0;
};

void stepFrames(benchmark::State& state, const Scene& scene)
{
    SteppedField stepped(scene);
    double droplets = 0;
    bench::measureFrames(state, [&] {
        stepped.step();
        droplets += double(stepped.field().droplets().size());
    });
    const auto frames = double(state.iterations());
    state.counters["drops"] = double(stepped.field().drops().size());
    state.counters["droplets"] = droplets / frames; // on average
    state.counters["ripples"] = double(stepped.field().ripples().size());
}

// 1920 x 1080 at share 1 with 12 windows and the Dock.
void fullHd(benchmark::State& state)
{
    stepFrames(state, {1920, 1080, 1, 12});
}
// 3840 x 2160 in heavy rain (share 3.125) with 30 windows and the Dock.
void ultraHdHeavy(benchmark::State& state)
{
    stepFrames(state, {3840, 2160, 3.125F, 30});
}

BENCHMARK(fullHd)->Unit(benchmark::kMicrosecond)->MinTime(5);
BENCHMARK(ultraHdHeavy)->Unit(benchmark::kMicrosecond)->MinTime(5);

} // namespace
} // namespace nivola::bench

BENCHMARK_MAIN();
