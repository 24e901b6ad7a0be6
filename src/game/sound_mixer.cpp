#include "game/sound_mixer.h"

#include "game/layer.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace nivola::game {

namespace {

std::uint32_t read32(const char* at)
{
    return qFromLittleEndian<std::uint32_t>(at);
}

std::uint16_t read16(const char* at)
{
    return qFromLittleEndian<std::uint16_t>(at);
}

} // namespace

std::optional<SoundClip> SoundClip::fromWav(const QByteArray& bytes)
{
    if (bytes.size() < 12 || std::memcmp(bytes.constData(), "RIFF", 4) != 0
        || std::memcmp(bytes.constData() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    const char* data = nullptr;
    qsizetype dataSize = 0;
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const char* chunk = bytes.constData() + at;
        const qsizetype size = read32(chunk + 4);
        const qsizetype body = at + 8;
        const qsizetype available = std::min<qsizetype>(size, bytes.size() - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (available < 16 || read16(chunk + 8) != 1) // PCM only
                return std::nullopt;
            channels = read16(chunk + 10);
            rate = int(read32(chunk + 12));
            bits = read16(chunk + 22);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataSize = available; // a file cut short keeps what it has
            break;
        }
        at = body + size + (size % 2); // chunks are padded to even sizes
    }
    if (!data || bits != 16 || channels < 1 || channels > 2 || rate < 1000 || rate > 192000)
        return std::nullopt;
    SoundClip clip;
    clip.rate = rate;
    const qsizetype frames = dataSize / (qsizetype(2) * channels);
    clip.samples.resize(std::size_t(frames));
    for (qsizetype i = 0; i < frames; ++i) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += float(qint16(read16(data + 2 * (i * channels + c)))) / 32768.0F;
        clip.samples[std::size_t(i)] = sum / float(channels);
    }
    return clip;
}

std::optional<SoundClip> SoundClip::read(const QString& file)
{
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = source.read(fileLimit + 1);
    if (bytes.size() > fileLimit)
        return std::nullopt;
    return fromWav(bytes);
}

SoundMixer::SoundMixer(int rate, int channels)
    : m_rate(std::max(rate, 1))
    , m_channels(std::max(channels, 1))
{
}

int SoundMixer::addVoice(std::shared_ptr<const SoundClip> clip, bool looping)
{
    const std::scoped_lock lock(m_lock);
    const int id = m_next++;
    m_voices.emplace(id, Voice{std::move(clip), looping, false, 1, 0});
    return id;
}

void SoundMixer::removeVoice(int voice)
{
    const std::scoped_lock lock(m_lock);
    m_voices.erase(voice);
}

void SoundMixer::play(int voice)
{
    const std::scoped_lock lock(m_lock);
    if (auto found = m_voices.find(voice); found != m_voices.end()) {
        Voice& v = found->second;
        // A clip played to its end starts over, as a player does.
        if (v.position >= double(v.clip->samples.size()))
            v.position = 0;
        v.playing = !v.clip->samples.empty();
    }
}

void SoundMixer::pause(int voice)
{
    const std::scoped_lock lock(m_lock);
    if (auto found = m_voices.find(voice); found != m_voices.end())
        found->second.playing = false;
}

void SoundMixer::rewind(int voice)
{
    const std::scoped_lock lock(m_lock);
    if (auto found = m_voices.find(voice); found != m_voices.end())
        found->second.position = 0;
}

void SoundMixer::setVolume(int voice, float volume)
{
    const std::scoped_lock lock(m_lock);
    if (auto found = m_voices.find(voice); found != m_voices.end())
        found->second.volume = std::clamp(volume, 0.0F, 1.0F);
}

bool SoundMixer::playing(int voice) const
{
    const std::scoped_lock lock(m_lock);
    const auto found = m_voices.find(voice);
    return found != m_voices.end() && found->second.playing;
}

bool SoundMixer::anyPlaying() const
{
    const std::scoped_lock lock(m_lock);
    return std::any_of(m_voices.begin(), m_voices.end(), [](const auto& entry) { return entry.second.playing; });
}

void SoundMixer::mix(float* out, int frames)
{
    if (frames <= 0)
        return;
    const std::scoped_lock lock(m_lock);
    m_mono.assign(std::size_t(frames), 0.0F);
    for (auto& [id, voice] : m_voices) {
        if (!voice.playing)
            continue;
        const std::vector<float>& samples = voice.clip->samples;
        const auto count = double(samples.size());
        const double step = double(voice.clip->rate) / m_rate;
        for (int i = 0; i < frames; ++i) {
            // Linear between neighbouring samples; the last one meets the first of a loop.
            const auto index = std::size_t(voice.position);
            const double share = voice.position - double(index);
            const float next = index + 1 < samples.size() ? samples[index + 1] : (voice.looping ? samples[0] : 0.0F);
            m_mono[std::size_t(i)] += voice.volume * float(samples[index] + (next - samples[index]) * share);
            voice.position += step;
            if (voice.position >= count) {
                if (!voice.looping) {
                    voice.playing = false;
                    break;
                }
                voice.position = std::fmod(voice.position, count);
            }
        }
    }
    for (int i = 0; i < frames; ++i) {
        const float sample = std::clamp(m_mono[std::size_t(i)], -1.0F, 1.0F);
        for (int c = 0; c < m_channels; ++c)
            out[std::size_t(i) * std::size_t(m_channels) + std::size_t(c)] = sample;
    }
}

} // namespace nivola::game
