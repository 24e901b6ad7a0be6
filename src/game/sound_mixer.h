#pragma once

#include "game/layer.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace nivola::game {

// A sound decoded to mono samples from −1 to 1.
struct SoundClip {
    static constexpr qint64 fileLimit = qint64(16) * 1024 * 1024; // bytes of one file

    int rate = 0; // samples a second
    std::vector<float> samples;

    // 16-bit PCM WAV, mono or stereo (mixed down); none for anything else.
    static std::optional<SoundClip> fromWav(const QByteArray& bytes);
    // The file read whole, up to the limit.
    static std::optional<SoundClip> read(const QString& file);
};

// Sums every playing voice into one stream at the output's rate, each voice resampled from its
// clip's own rate. Its voices are set from the GUI thread and read by whoever pulls the stream,
// so every call holds its lock.
class SoundMixer {
public:
    SoundMixer(int rate, int channels);

    int rate() const { return m_rate; }
    int channels() const { return m_channels; }

    int addVoice(std::shared_ptr<const SoundClip> clip, bool looping);
    void removeVoice(int voice);
    void play(int voice);
    void pause(int voice);
    void rewind(int voice);
    void setVolume(int voice, float volume);
    bool playing(int voice) const;
    bool anyPlaying() const;

    // Fills `frames` frames of interleaved samples, silence where nothing plays; a voice that
    // reaches its clip's end stops there, or starts again when it loops.
    void mix(float* out, int frames);

private:
    struct Voice {
        std::shared_ptr<const SoundClip> clip;
        bool looping = false;
        bool playing = false;
        float volume = 1;
        double position = 0; // in the clip's samples
    };

    int m_rate;
    int m_channels;
    mutable std::mutex m_lock;
    std::unordered_map<int, Voice> m_voices;
    int m_next = 0;
    std::vector<float> m_mono; // reused by every mix
};

} // namespace nivola::game
