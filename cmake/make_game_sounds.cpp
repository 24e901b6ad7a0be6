// Synthesises the strategy game's sounds as 16-bit mono PCM WAV files into the folder given, the
// same bytes on every build: tones, chirps and noise from a fixed generator, no samples.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Sounds are built as lists of doubles, nominally -1 to 1, which the tone and noise generators add
// into, growing the list when a layer runs past its end. Each sound starts from an empty list, is
// drawn by its own small function and is then packed into a WAV file. One noise generator runs
// through the whole program, so moving, adding or removing a noisy sound changes the bytes of the
// noisy ones after it.
constexpr int rate = 22050;
constexpr double tau = 2 * std::numbers::pi;

class Noise {
public:
    double next()
    {
        // Unsigned arithmetic wraps at 64 bits, which is the generator's modulus, so the sequence
        // is the same on every machine.
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The top 53 bits fit a double exactly: they give 0 up to but not including 1, stretched
        // here to -1 up to 1.
        return double(m_state >> 11) / double(1ULL << 53) * 2 - 1;
    }

private:
    std::uint64_t m_state = 0x5eed;
};

using Samples = std::vector<double>;

// A tone gliding from one pitch to another under an envelope that falls away.
void tone(
    Samples& out, double start, double length, double from, double to, double gain, double decay, double square = 0)
{
    const auto first = std::size_t(start * rate);
    const auto count = std::size_t(length * rate);
    // Only ever grows the list, so a layer shorter than what is already there leaves the rest
    // intact.
    if (out.size() < first + count)
        out.resize(first + count, 0);
    double phase = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        const double share = t / length;
        // Phase is summed sample by sample because the pitch moves; multiplying the current pitch
        // by the time would overshoot the glide.
        phase += tau * (from + (to - from) * share) / rate;
        // The square wave is mixed in at half height: with square 0.4 the sine keeps 0.6 and the
        // square adds 0.2 either way.
        const double wave = std::sin(phase) * (1 - square) + (std::sin(phase) >= 0 ? 1 : -1) * square * 0.5;
        // A 4 ms rise, about 88 samples, keeps the start from clicking; the last factor below
        // brings the end to nearly zero however slow the decay.
        const double attack = std::min(1.0, t / 0.004);
        out[first + i] += wave * gain * attack * std::exp(-decay * t) * (1 - share * share);
    }
}

void noise(Samples& out, Noise& source, double start, double length, double gain, double decay, double smooth)
{
    const auto first = std::size_t(start * rate);
    const auto count = std::size_t(length * rate);
    if (out.size() < first + count)
        out.resize(first + count, 0);
    double held = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        // A one-pole low-pass: smooth 1 passes the raw noise, while 0.1 moves a tenth of the way
        // to each new value and sounds duller.
        held += (source.next() - held) * smooth;
        out[first + i] += held * gain * std::exp(-decay * t) * (1 - t / length);
    }
}

void write(const std::string& path, const Samples& samples)
{
    std::ofstream file(path, std::ios::binary);
    // Writes the lowest byte first, as WAV requires, whatever the machine's own byte order.
    const auto put = [&file](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file.put(char((value >> (8 * i)) & 0xff));
    };
    const auto dataBytes = std::uint32_t(samples.size() * 2);
    file.write("RIFF", 4);
    // The size counts what follows these first 8 bytes: 4 for WAVE, 24 for the format chunk, 8 for
    // the data header, then the samples.
    put(36 + dataBytes, 4);
    file.write("WAVEfmt ", 8);
    put(16, 4);
    put(1, 2); // PCM
    put(1, 2); // mono
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    file.write("data", 4);
    put(dataBytes, 4);
    for (double sample : samples) {
        // Overlapping layers can sum past 1, so they are clamped before scaling; 32000 stays
        // within the 16-bit limit of 32767.
        const auto value = std::int16_t(std::lround(std::clamp(sample, -1.0, 1.0) * 32000));
        put(std::uint16_t(value), 2);
    }
}

double note(int semitonesFromA4)
{
    // Twelve semitones double the pitch: -12 gives 220 Hz and 3 about 523 Hz.
    return 440 * std::pow(2.0, semitonesFromA4 / 12.0);
}

Samples music()
{
    // Eight bars of a marching loop in D minor at 120 beats a minute, ending where it began.
    Samples out;
    const double beat = 0.5;
    const std::array<int, 8> bass{-19, -19, -24, -22, -19, -17, -22, -19};
    const std::array<int, 16> tune{-7, -5, -4, -2, 0, -2, -4, -5, -7, -4, 0, 3, 2, 0, -4, -7};
    for (std::size_t bar = 0; bar < 8; ++bar) {
        for (int b = 0; b < 4; ++b)
            tone(out, (double(bar) * 4 + b) * beat, beat * 0.9, note(bass[bar]), note(bass[bar]), 0.22, 3, 0.4);
        for (int half = 0; half < 2; ++half) {
            // Two tune notes a bar use up the 16 entries exactly: bar 3, second half, takes entry
            // 7.
            const int pitch = tune[(bar * 2 + std::size_t(half)) % tune.size()];
            tone(out, (double(bar) * 4 + half * 2) * beat, beat * 1.8, note(pitch), note(pitch), 0.16, 1.5);
        }
    }
    // The last note stops at 15.95 s; padding to the full 16 s keeps the beat when the loop
    // restarts.
    out.resize(std::size_t(32 * beat * rate), 0);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_game_sounds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    Noise source;
    const auto make = [&folder](const std::string& name, const std::function<void(Samples&)>& draw) {
        Samples out;
        draw(out);
        write(folder + "/" + name + ".wav", out);
    };
    make("music_battle", [](Samples& out) { out = music(); });
    make("button", [](Samples& out) { tone(out, 0, 0.07, 1200, 900, 0.5, 30); });
    make("not_enough_gold", [](Samples& out) {
        tone(out, 0, 0.12, 220, 200, 0.45, 8, 0.6);
        tone(out, 0.13, 0.16, 180, 160, 0.45, 8, 0.6);
    });
    make("spawn", [](Samples& out) { tone(out, 0, 0.18, 400, 800, 0.5, 10); });
    make("snowball_throw", [&source](Samples& out) { noise(out, source, 0, 0.18, 0.5, 14, 0.25); });
    make("melee_hit", [&source](Samples& out) {
        noise(out, source, 0, 0.12, 0.7, 30, 0.5);
        tone(out, 0, 0.1, 180, 90, 0.5, 30);
    });
    make("heavy_hit", [&source](Samples& out) {
        noise(out, source, 0, 0.25, 0.8, 14, 0.2);
        tone(out, 0, 0.25, 110, 45, 0.7, 12);
    });
    make("shot_hit", [&source](Samples& out) { noise(out, source, 0, 0.1, 0.6, 40, 0.6); });
    make("igloo_hit", [&source](Samples& out) {
        noise(out, source, 0, 0.3, 0.6, 12, 0.1);
        tone(out, 0, 0.3, 90, 60, 0.5, 10);
    });
    make("turret_fire", [&source](Samples& out) {
        tone(out, 0, 0.15, 600, 150, 0.5, 20, 0.5);
        noise(out, source, 0, 0.08, 0.4, 40, 0.7);
    });
    make("santa_unit_death", [](Samples& out) { tone(out, 0, 0.4, 700, 250, 0.45, 6); });
    make("krampus_unit_death", [](Samples& out) { tone(out, 0, 0.45, 300, 80, 0.5, 5, 0.5); });
    make("coin", [](Samples& out) {
        tone(out, 0, 0.08, 1568, 1568, 0.4, 20);
        tone(out, 0.07, 0.25, 2093, 2093, 0.4, 10);
    });
    // Notes start 0.12 s apart but last 0.4 s, so all four briefly sound together as a chord.
    make("evolve", [](Samples& out) {
        const std::array<int, 4> steps{0, 4, 7, 12};
        for (std::size_t i = 0; i < steps.size(); ++i)
            tone(out, 0.12 * double(i), 0.4, note(steps[i]), note(steps[i]), 0.35, 4);
    });
    for (int n = 1; n <= 5; ++n) {
        make("special_" + std::to_string(n), [&source, n](Samples& out) {
            // Higher numbers start higher, from 1650 to 2250 Hz, and the noise joins at 0.5 s,
            // before the falling tone ends.
            tone(out, 0, 0.8, 1500 + 150.0 * n, 200, 0.4, 2);
            noise(out, source, 0.5, 0.6, 0.3 + 0.05 * n, 4, 0.15);
        });
    }
    make("victory", [](Samples& out) {
        const std::array<int, 5> steps{3, 7, 10, 15, 15};
        for (std::size_t i = 0; i < steps.size(); ++i)
            tone(out, 0.15 * double(i), i + 1 == steps.size() ? 0.8 : 0.3, note(steps[i]), note(steps[i]), 0.35, 3);
    });
    make("defeat", [](Samples& out) {
        const std::array<int, 4> steps{0, -2, -4, -9};
        for (std::size_t i = 0; i < steps.size(); ++i)
            tone(out, 0.25 * double(i), 0.5, note(steps[i]), note(steps[i]) * 0.98, 0.35, 3, 0.3);
    });
    return 0;
}
