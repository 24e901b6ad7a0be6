#pragma once

#include "game/game_sounds.h"
#include "game/layer.h"
#include "game/sound_mixer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <memory>

class QAudioSink;
class QIODevice;

namespace nivola::game {

// The game's sounds through the sound server: every voice mixed into one stream of one
// QAudioSink, opened at the first sound and suspended while nothing plays. Without an audio
// device, or once the device fails, the game is silent and says so once. Its players must not
// outlive it.
class AudioSinkOutput final : public QObject, public SoundOutput {
public:
    // On the system's default output device.
    AudioSinkOutput();
    explicit AudioSinkOutput(const QAudioDevice& device);
    ~AudioSinkOutput() override;

    std::unique_ptr<SoundPlayer> makePlayer(const QString& file, bool looping) override;

    bool silent() const { return m_silent; }
    // The stream's format; invalid when silent from the start.
    QAudioFormat format() const { return m_format; }

private:
    class Player;
    class Stream;

    void wake();
    void goSilent(const QString& why);
    void suspendWhenQuiet();

    QAudioDevice m_device;
    QAudioFormat m_format;
    std::unique_ptr<SoundMixer> m_mixer;
    std::unique_ptr<Stream> m_stream;
    std::unique_ptr<QAudioSink> m_sink;
    QTimer m_quiet;
    QHash<QString, std::shared_ptr<const SoundClip>> m_clips;
    QSet<QString> m_unreadable;
    bool m_silent = false;
};

} // namespace nivola::game
