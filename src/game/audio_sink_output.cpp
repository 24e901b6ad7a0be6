/*
 * Plays game sounds by mixing voices into one stream that an audio sink pulls. makePlayer adds a
 * voice to the mixer, and playing it wakes the sink, which then draws its samples through the
 * stream's readData. A repeating timer suspends the sink once no voice plays, and the next play
 * resumes it. A device failure leads to goSilent, after which no more players are made and the
 * sink is not started again.
 */
#include "game/audio_sink_output.h"

#include "game/game_log.h"
#include "game/layer.h"

#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <algorithm>
#include <cmath>
#include <vector>

namespace nivola::game {

namespace {

constexpr int quietCheck = 2000; // ms between looks for a stream with nothing to play

} // namespace

// The mixed stream the sink pulls, in the sink's format.
class AudioSinkOutput::Stream final : public QIODevice {
public:
    Stream(SoundMixer& mixer, QAudioFormat format)
        : m_mixer(mixer)
        , m_format(format)
    {
        open(QIODevice::ReadOnly);
    }

    bool isSequential() const override { return true; }
    // Always more: the stream never ends while the sink runs.
    qint64 bytesAvailable() const override { return qint64(m_format.bytesForDuration(1'000'000)); }

protected:
    // Fills only whole frames, at most 65536 a call, and returns the bytes written. With 4-byte
    // stereo Int16 frames, a request for 4098 bytes gives 1024 frames, so 2048 mixed samples and
    // 4096 bytes.
    qint64 readData(char* data, qint64 maxSize) override
    {
        const int frameBytes = m_format.bytesPerFrame();
        const int frames = frameBytes > 0 ? int(std::min<qint64>(maxSize / frameBytes, 1 << 16)) : 0;
        if (frames <= 0)
            return 0;
        const int channels = m_format.channelCount();
        m_mixed.resize(std::size_t(frames) * std::size_t(channels));
        m_mixer.mix(m_mixed.data(), frames);
        if (m_format.sampleFormat() == QAudioFormat::Float) {
            std::copy(m_mixed.begin(), m_mixed.end(), reinterpret_cast<float*>(data));
        } else {
            auto* out = reinterpret_cast<qint16*>(data);
            // Scales a full level of 1.0 to 32767; 0.5 gives 16383.5, which rounds to 16384.
            for (std::size_t i = 0; i < m_mixed.size(); ++i)
                out[i] = qint16(std::lround(m_mixed[i] * 32767.0F));
        }
        return qint64(frames) * frameBytes;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    SoundMixer& m_mixer;
    QAudioFormat m_format;
    std::vector<float> m_mixed; // reused by every read
};

class AudioSinkOutput::Player final : public SoundPlayer {
public:
    Player(AudioSinkOutput& output, int voice)
        : m_output(output)
        , m_voice(voice)
    {
    }
    // The mixer needs no null check here or below: a player is made only when it exists, and it is
    // kept until the output is destroyed.
    ~Player() override { m_output.m_mixer->removeVoice(m_voice); }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    bool isPlaying() const override { return m_output.m_mixer->playing(m_voice); }
    void play() override
    {
        m_output.m_mixer->play(m_voice);
        m_output.wake();
    }
    void pause() override { m_output.m_mixer->pause(m_voice); }
    // The same mixer call as pause; going back to the start is left to rewind.
    void stop() override { m_output.m_mixer->pause(m_voice); }
    void rewind() override { m_output.m_mixer->rewind(m_voice); }
    void setVolume(float volume) override { m_output.m_mixer->setVolume(m_voice, volume); }

private:
    AudioSinkOutput& m_output;
    int m_voice;
};

AudioSinkOutput::AudioSinkOutput()
    : AudioSinkOutput(QMediaDevices::defaultAudioOutput())
{
}

// Any early return leaves the mixer null, which makePlayer later takes as the sign that nothing
// can be played.
AudioSinkOutput::AudioSinkOutput(const QAudioDevice& device)
    : m_device(device)
{
    m_quiet.setInterval(quietCheck);
    connect(&m_quiet, &QTimer::timeout, this, [this] { suspendWhenQuiet(); });
    if (m_device.isNull())
        return;
    QAudioFormat format = m_device.preferredFormat();
    // The stream writes only these two sample types, so another preferred type is swapped for
    // Int16 at the same rate and channel count, if the device supports that.
    if (format.sampleFormat() != QAudioFormat::Int16 && format.sampleFormat() != QAudioFormat::Float) {
        format.setSampleFormat(QAudioFormat::Int16);
        if (!m_device.isFormatSupported(format))
            return;
    }
    if (format.sampleRate() <= 0 || format.channelCount() <= 0)
        return;
    m_format = format;
    m_mixer = std::make_unique<SoundMixer>(format.sampleRate(), format.channelCount());
}

AudioSinkOutput::~AudioSinkOutput()
{
    // The sink must stop pulling before the stream and the mixer go. The members' declaration
    // order helps too: the sink is destroyed first, then the stream, then the mixer.
    if (m_sink)
        m_sink->stop();
}

// Returns null when the sound cannot be played, so callers must handle a missing player. Players
// of the same file share one clip. An unreadable file is tried again on each request but logged
// only once.
std::unique_ptr<SoundPlayer> AudioSinkOutput::makePlayer(const QString& file, bool looping)
{
    if (!m_mixer) {
        goSilent(m_device.isNull() ? QStringLiteral("there is no audio output device")
                                   : QStringLiteral("the audio device takes no format it can mix"));
        return nullptr;
    }
    if (m_silent)
        return nullptr;
    auto clip = m_clips.value(file);
    if (!clip) {
        auto read = SoundClip::read(file);
        if (!read) {
            if (!m_unreadable.contains(file)) {
                m_unreadable.insert(file);
                qCWarning(lcGame) << "the sound" << file << "cannot be read: it stays silent";
            }
            return nullptr;
        }
        clip = std::make_shared<const SoundClip>(std::move(*read));
        m_clips.insert(file, clip);
    }
    return std::make_unique<Player>(*this, m_mixer->addVoice(clip, looping));
}

void AudioSinkOutput::wake()
{
    if (m_silent || !m_mixer)
        return;
    if (!m_sink) {
        m_stream = std::make_unique<Stream>(*m_mixer, m_format);
        // The sink keeps the sound server's own buffer: a smaller one can starve its pulls.
        m_sink = std::make_unique<QAudioSink>(m_device, m_format);
        // Connected before start, so that a failure reported during the start is heard. The check
        // after start may find the same failure; goSilent ignores the second call.
        connect(m_sink.get(), &QAudioSink::stateChanged, this, [this] {
            const QAudio::Error error = m_sink->error();
            if (error == QAudio::OpenError || error == QAudio::FatalError)
                goSilent(QStringLiteral("the audio device failed (error %1)").arg(int(error)));
        });
        m_sink->start(m_stream.get());
        if (m_sink->error() == QAudio::OpenError || m_sink->error() == QAudio::FatalError) {
            goSilent(QStringLiteral("the audio device cannot be opened"));
            return;
        }
    } else if (m_sink->state() == QAudio::SuspendedState) {
        m_sink->resume();
    }
    // Restarts the full interval, so the next check comes 2000 ms after the latest play.
    m_quiet.start();
}

void AudioSinkOutput::suspendWhenQuiet()
{
    // While a voice still plays the timer keeps running and looks again at the next interval. Once
    // all are quiet it stops below, until wake starts it again.
    if (!m_sink || !m_mixer || m_mixer->anyPlaying())
        return;
    if (m_sink->state() == QAudio::ActiveState || m_sink->state() == QAudio::IdleState)
        m_sink->suspend();
    m_quiet.stop();
}

void AudioSinkOutput::goSilent(const QString& why)
{
    if (m_silent)
        return;
    // Set first, so that later calls to wake or goSilent return at once.
    m_silent = true;
    m_quiet.stop();
    qCInfo(lcGame).noquote() << "the game is silent:" << why;
    if (m_sink) {
        // Stopping from inside its own signal is allowed; the sink itself goes with the output.
        m_sink->disconnect(this);
        m_sink->stop();
    }
}

} // namespace nivola::game
