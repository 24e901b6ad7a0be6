/*
 * Takes sound from bytes to device: sixteen-bit PCM files built in memory are decoded to floats,
 * short clips are mixed into interleaved frames, and an output is run without a device and with
 * whatever the machine offers. A mixer keeps its voices' positions between calls, so each expected
 * value depends on how many frames the calls before it consumed. The device test accepts either
 * outcome, a playing sound or a silent output.
 */
#include "game/audio_sink_output.h"
#include "game/game_resources.h"
#include "game/game_sounds.h"
#include "game/sound_mixer.h"

#include "game/layer.h"
#include "platform/defaults.h"
#include "support/log_capture.h"
#include "support/manual_clock.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace nivola::game {
namespace {

using namespace Qt::StringLiterals;

// The rate, channels and bits arguments go into the header only. Samples are written as two bytes
// each whatever bits says, so bits = 8 gives a file whose header alone is the reason to refuse it.
QByteArray wav(const std::vector<qint16>& samples, int rate = 22050, int channels = 1, int bits = 16)
{
    QByteArray bytes;
    // Writes the lowest byte first whatever the host's byte order: 22050 is 0x5622 and goes out as
    // 22 56 00 00.
    const auto put = [&bytes](quint32 value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.append(char((value >> (8 * i)) & 0xff));
    };
    const auto dataSize = quint32(samples.size() * 2);
    bytes.append("RIFF");
    // The RIFF size leaves out its own eight-byte chunk header: three samples give 36 + 6 = 42 in
    // a file of 50 bytes.
    put(36 + dataSize, 4);
    bytes.append("WAVEfmt ");
    put(16, 4);
    put(1, 2);
    put(quint32(channels), 2);
    put(quint32(rate), 4);
    put(quint32(rate * channels * bits / 8), 4);
    put(quint32(channels * bits / 8), 2);
    put(quint32(bits), 2);
    bytes.append("data");
    put(dataSize, 4);
    for (qint16 sample : samples)
        put(quint16(sample), 2);
    return bytes;
}

// The default rate equals that of the 100 Hz mixer below, so one sample makes one frame and
// nothing is interpolated.
std::shared_ptr<const SoundClip> clip(std::vector<float> samples, int rate = 100)
{
    auto made = std::make_shared<SoundClip>();
    made->rate = rate;
    made->samples = std::move(samples);
    return made;
}

// Each call moves the playing voices on, even when its result is thrown away. The result holds
// frames × channels values.
std::vector<float> mixed(SoundMixer& mixer, int frames)
{
    std::vector<float> out(std::size_t(frames * mixer.channels()));
    mixer.mix(out.data(), frames);
    return out;
}

TEST(SoundClip, ReadsSixteenBitPcmAndRefusesTheRest)
{
    const auto mono = SoundClip::fromWav(wav({16384, -32768, 0}));
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->rate, 22050);
    // Samples are divided by 32768, a power of two, so exact comparison works: 16384 gives 0.5 and
    // -32768 gives -1.
    EXPECT_EQ(mono->samples, (std::vector<float>{0.5F, -1.0F, 0.0F}));

    const auto stereo = SoundClip::fromWav(wav({16384, 0, -16384, -16384}, 44100, 2));
    ASSERT_TRUE(stereo);
    // The two channels are averaged into one: (0.5 + 0) / 2 = 0.25, then (-0.5 - 0.5) / 2 = -0.5.
    EXPECT_EQ(stereo->samples, (std::vector<float>{0.25F, -0.5F}));

    // A data chunk that claims more than the file holds keeps what is there.
    QByteArray cut = wav({1000, 2000, 3000});
    cut.chop(2);
    ASSERT_TRUE(SoundClip::fromWav(cut));
    EXPECT_EQ(SoundClip::fromWav(cut)->samples.size(), 2u);

    EXPECT_FALSE(SoundClip::fromWav(wav({1, 2}, 22050, 1, 8)));
    EXPECT_FALSE(SoundClip::fromWav(wav({1, 2}, 22050, 3)));
    EXPECT_FALSE(SoundClip::fromWav("RIFF"));
    EXPECT_FALSE(SoundClip::fromWav(QByteArray(64, 'x')));
    QByteArray noData = wav({1, 2});
    // The new tag is as long as the old, so the chunk layout stays intact and just the data chunk
    // is missing.
    noData.replace("data", "junk");
    EXPECT_FALSE(SoundClip::fromWav(noData));

    // Every compiled-in sound decodes.
    const GameResources resources;
    for (const QString& name : {u"music_battle"_s, u"coin"_s, u"special_5"_s}) {
        const auto read = SoundClip::read(*resources.path(u"sounds"_s, name + u".wav"_s));
        ASSERT_TRUE(read) << name.toStdString();
        EXPECT_GT(read->samples.size(), 1000u);
    }
}

TEST(SoundMixer, SumsVoicesAtTheirVolumesAndResumesWherePaused)
{
    SoundMixer mixer(100, 2);
    const int music = mixer.addVoice(clip({0.1F, 0.2F, 0.3F, 0.4F}), true);
    const int effect = mixer.addVoice(clip({0.5F, 0.5F}), false);
    // An added voice is silent until play() is called.
    EXPECT_EQ(mixed(mixer, 2), std::vector<float>(4, 0.0F));

    mixer.play(music);
    mixer.play(effect);
    mixer.setVolume(effect, 0.5F);
    const auto first = mixed(mixer, 2);
    EXPECT_FLOAT_EQ(first[0], 0.1F + 0.25F);
    EXPECT_FLOAT_EQ(first[1], first[0]); // both channels
    EXPECT_FLOAT_EQ(first[2], 0.2F + 0.25F);
    EXPECT_FALSE(mixer.playing(effect)); // it ran out with its last sample
    EXPECT_TRUE(mixer.playing(music));
    // Uses up the music's third sample, so the pause falls just before 0.4.
    mixed(mixer, 1);

    mixer.pause(music);
    EXPECT_EQ(mixed(mixer, 3), std::vector<float>(6, 0.0F));
    mixer.play(music);
    const auto resumed = mixed(mixer, 3);
    EXPECT_FLOAT_EQ(resumed[0], 0.4F); // where it paused
    EXPECT_FLOAT_EQ(resumed[2], 0.1F); // and round again
    // Three frames gave 0.4, 0.1 and 0.2, so without the rewind the next sample would be 0.3.
    mixer.rewind(music);
    EXPECT_FLOAT_EQ(mixed(mixer, 1)[0], 0.1F);

    // A finished effect played again starts over; loud sums are clipped.
    mixer.setVolume(effect, 1);
    mixer.play(effect);
    mixer.rewind(music);
    const int loud = mixer.addVoice(clip({0.9F, 0.9F}), false);
    mixer.play(loud);
    // 0.1 + 0.5 + 0.9 makes 1.5, which is cut to 1.
    EXPECT_FLOAT_EQ(mixed(mixer, 1)[0], 1.0F);
    mixer.removeVoice(music);
    mixer.removeVoice(loud);
    // What is left is the effect's second and last sample, so this frame also ends the last voice.
    EXPECT_FLOAT_EQ(mixed(mixer, 1)[0], 0.5F);
    EXPECT_FALSE(mixer.anyPlaying());
}

TEST(SoundMixer, ResamplesToTheOutputRate)
{
    SoundMixer mixer(200, 1);
    const int voice = mixer.addVoice(clip({0, 1, 0}, 100), false);
    mixer.play(voice);
    const auto out = mixed(mixer, 7);
    // Each output frame moves half a source sample: positions 0, 0.5, 1, 1.5 and 2 are
    // interpolated linearly, and silence follows the end.
    EXPECT_EQ(out, (std::vector<float>{0, 0.5F, 1, 0.5F, 0, 0, 0}));
    EXPECT_FALSE(mixer.playing(voice));
}

// Without a device the game plays nothing and says so once; the game's sounds go on working.
TEST(AudioSinkOutput, WithoutADeviceIsSilentAndSaysSoOnce)
{
    test::LogCapture log("nivola.game");
    AudioSinkOutput output{QAudioDevice()};
    QTemporaryDir folder;
    Defaults defaults(folder.filePath(u"settings.json"_s));
    test::ManualClock clock;
    const GameResources resources;
    GameSounds sounds(defaults, clock, output, resources);
    // Music and two effects are asked for, and one log line has to cover all of them.
    sounds.startMusic();
    sounds.play(u"coin"_s, 0.3F);
    clock.advance(1);
    sounds.play(u"coin"_s, 0.3F);
    EXPECT_TRUE(output.silent());
    EXPECT_TRUE(sounds.playingMusic());
    EXPECT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines.value(0).contains(u"silent"_s));
}

// On whatever this machine has: a device plays the game's files, none leaves it silent.
TEST(AudioSinkOutput, PlaysTheGameFilesOrStaysSilent)
{
    AudioSinkOutput output;
    const GameResources resources;
    auto player = output.makePlayer(*resources.path(u"sounds"_s, u"coin.wav"_s), false);
    if (output.silent()) {
        EXPECT_FALSE(player);
        return;
    }
    ASSERT_TRUE(player);
    EXPECT_TRUE(output.format().isValid());
    player->play();
    EXPECT_TRUE(player->isPlaying());
    // The sound server pulls the mix until the sound is over.
    EXPECT_TRUE(QTest::qWaitFor([&player] { return !player->isPlaying(); }, 10'000));
    // The sound has run out, so it is started again for stop() to meet one that is playing.
    player->rewind();
    player->play();
    player->stop();
    EXPECT_FALSE(player->isPlaying());
    QTemporaryDir folder;
    QFile junk(folder.filePath(u"junk.wav"_s));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a sound");
    junk.close();
    EXPECT_FALSE(output.makePlayer(junk.fileName(), false));
}

} // namespace
} // namespace nivola::game
