// The cost of one simulated frame of a whole starfall field, as a screen's render thread pays
// it: the field's step, the glint and streak records for the renderer, and (every 0.2 s, as the
// weather tick does) the hand-over of the surfaces. Reports allocations per frame to show that
// the steady state allocates nothing.

#include "weather/starfall_field.h"

#include <benchmark/benchmark.h>

#include <QRectF>
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::atomic<long> allocations{0};

} // namespace

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace nivola {
namespace {

constexpr float frameTime = 1.0F / 60;
constexpr int framesPerHandOver = 12; // the idle weather tick: every 0.2 s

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
        for (int i = 0; i < scene.windows; ++i) {
            SnowSurface window;
            window.id = std::uint32_t(100 + i);
            const float width = m_random.uniform(300, 1100);
            const float left = m_random.uniform(-100, scene.width - width + 100);
            const float top = m_random.uniform(0.25F, 0.92F) * scene.height;
            window.frame = QRectF(left, top - 600, width, 600);
            window.cornerRadius = 10;
            const float cover = left + m_random.uniform(0, width);
            window.blockers = {{cover, top - 20, cover + 200, top + 20}};
            m_surfaces.push_back(window);
        }
        SnowSurface dock;
        dock.frame = QRectF(scene.width / 2 - 500, 0, 1000, 70);
        dock.cornerRadius = 70 * 0.42;
        m_surfaces.push_back(dock);
        m_field.setLedges(m_surfaces);
        for (int frame = 0; frame < 60 * 20; ++frame)
            step();
    }

    void step()
    {
        if (++m_frame % framesPerHandOver == 0)
            m_field.setLedges(m_surfaces);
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
    std::vector<SnowSurface> m_surfaces;
    std::vector<starfallGpu::Star> m_glints;
    std::vector<starfallGpu::Trail> m_trails;
    long m_frame = 0;
};

void stepFrames(benchmark::State& state, const Scene& scene)
{
    SteppedField stepped(scene);
    const long before = allocations.load();
    double sparks = 0;
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        stepped.step();
        sparks += double(stepped.field().sparks().size());
    }
    const auto frames = double(state.iterations());
    state.counters["allocs/frame"] = double(allocations.load() - before) / frames;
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
} // namespace nivola

BENCHMARK_MAIN();
