// The cost of mixing the game's sounds: the music and seven effects at once, resampled from the
// files' 22050 Hz to a 48 kHz stereo stream, in the blocks a sound server pulls. The goal is under
// 1 % of a core: a 1024-frame block (21 ms of sound) mixed in under 213 us.
// Measured (release, one core pinned, load 4-5 on 15 cores, medians of 3, three rounds): 30-31
// us a block, 0.14 % of a core.

#include "game/game_resources.h"
#include "game/sound_mixer.h"
#include "layer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>
#include <vector>

namespace nivola::bench {
namespace {

using namespace Qt::StringLiterals;

void mixBlock(benchmark::State& state)
{
    const GameResources resources;
    const auto clip = [&resources](const QString& name) {
        return std::make_shared<const SoundClip>(*SoundClip::read(*resources.path(u"sounds"_s, name + u".wav"_s)));
    };
    SoundMixer mixer(48000, 2);
    mixer.play(mixer.addVoice(clip(u"music_battle"_s), true));
    std::vector<int> effects;
    for (const QString& name : {u"melee_hit"_s, u"heavy_hit"_s, u"shot_hit"_s, u"turret_fire"_s, u"coin"_s,
             u"snowball_throw"_s, u"igloo_hit"_s})
        effects.push_back(mixer.addVoice(clip(name), true));
    for (int voice : effects)
        mixer.play(voice);
    constexpr int frames = 1024;
    std::vector<float> out(std::size_t(frames) * 2);
    for (auto _ : state) { // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop's own idiom
        mixer.mix(out.data(), frames);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(mixBlock)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace nivola::bench

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
