// AAC decoding through FAAD2, the sound buffers' volume, distance and pause
// rules, music fades and the audio system's ownership of its buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/headless/headless_sound.h"
#include "platform/headless/headless_system.h"
#include "script/app/game.h"
#include "services/core/file_stream.h"
#include "services/core/lifetime.h"
#include "services/core/text.h"
#include "services/devices/aac_decoder.h"
#include "services/devices/audio.h"
#include "services/devices/sound.h"
#include "services/devices/sound_buffer.h"
#include "services/devices/wave.h"
#include "support/devices_writer.h"
#include "support/temp_dir.h"

namespace {

// Joins each pair of bytes into a signed 16-bit little-endian sample and returns the largest
// magnitude. An odd last byte is skipped and empty input gives 0. Widening to 32 bits before abs
// lets -32768 count as 32768.
int32_t peakOf(const std::vector<uint8_t>& pcm) {
    int32_t peak = 0;
    for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
        auto s = static_cast<int16_t>(pcm[i] | (pcm[i + 1] << 8));
        peak = std::max(peak, std::abs(static_cast<int32_t>(s)));
    }
    return peak;
}

// FAAD2 in its default configuration gives mono as two channels, doubles the
// rate of streams at 24 kHz or less (implicit SBR) and keeps the first frame
// for its overlap: (frames - 1) x 1024 samples per channel, x 2 when doubled.
struct DecodeCase {
    const char* file;
    int32_t channels;
    uint32_t rate;
    // Decoded size in bytes, two channels of 16-bit samples. The first case is 22 x 1024 x 4 =
    // 90112. The doubled 22050 Hz stream has 11 frames of 2048 samples and comes to the same
    // 90112.
    int32_t bytes;
};
// The order matters: later tests take index 0 as the mono file's size and index 2 as the 44100 Hz
// stereo file's size.
const DecodeCase kDecodeCases[] = {
    {"mono_44100.aac", 2, 44100, (23 - 1) * 1024 * 2 * 2},
    {"stereo_22050.aac", 2, 44100, (12 - 1) * 2048 * 2 * 2},
    {"stereo_44100.aac", 2, 44100, (12 - 1) * 1024 * 2 * 2},
};

TEST(AacDecoding, LooseFilesDecodeToTheExpectedLengthAndFormat) {
    for (const DecodeCase& c : kDecodeCases) {
        SCOPED_TRACE(c.file);
        Wave wave;
        wave.loaded = true;
        wave.path = aacTestPath(c.file);
        wave.decode();
        EXPECT_TRUE(wave.decoded);
        EXPECT_EQ(wave.pcmBytes, c.bytes);
        EXPECT_EQ(static_cast<int32_t>(wave.pcm.size()), c.bytes);
        EXPECT_EQ(wave.format.formatTag, 1);
        EXPECT_EQ(wave.format.channels, c.channels);
        EXPECT_EQ(wave.format.samplesPerSec, c.rate);
        EXPECT_EQ(wave.format.bitsPerSample, 16);
        EXPECT_EQ(wave.format.blockAlign, 2 * c.channels);
        EXPECT_EQ(wave.format.avgBytesPerSec, c.rate * 2 * c.channels);
        EXPECT_GT(peakOf(wave.pcm), 4000);  // the half-scale sines, not silence
        wave.unload();
        EXPECT_FALSE(wave.decoded);
        EXPECT_FALSE(wave.loaded);
        EXPECT_EQ(wave.pcmBytes, 0);
    }
}

TEST(AacDecoding, PackEntryStopsAtItsLengthThoughTheWindowReadsOn) {
    TempDir dir;
    // Two streams share one pack, so a decoder that ignored the entry's length could run into the
    // second stream and return more than the first one's 45056 bytes.
    writeFileBytes("Sound.mvx", ContentWriter::packFile({{0, soundPackEntry(aacTestFile("stereo_44100.aac"))},
                                                          {1, soundPackEntry(aacTestFile("mono_44100.aac"))}}));
    FileStream stream(u"Sound.mvx", u"rb");
    stream.seek(9, 0);  // after the first index entry's more byte, record index and size
    Wave wave;
    // The argument is evaluated before the call, so the four length bytes are already consumed and
    // the stream stands at the AAC data when decoding begins.
    wave.decodeAac(stream, stream.readI32());
    EXPECT_EQ(wave.pcmBytes, kDecodeCases[2].bytes);
}

TEST(AacDecoding, DamagedStreamsEndKeepingWhatWasDecoded) {
    Bytes good = aacTestFile("mono_44100.aac");
    ASSERT_FALSE(good.empty());
    const auto full = static_cast<size_t>(kDecodeCases[0].bytes);
    // The fixed seed makes the damaged bytes the same on every run. The generator relies on
    // unsigned wraparound, and the shift takes higher bits because the low bits of such a sequence
    // repeat quickly.
    uint32_t seed = 7;
    auto noise = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return static_cast<uint8_t>(seed >> 16);
    };
    Bytes noisy = good;
    for (size_t i = 1500; i < 2500; ++i) noisy[i] = noise();
    Bytes zeroTail = good;
    std::fill(zeroTail.begin() + 2000, zeroTail.end(), 0);
    Bytes garbage(3000);
    for (uint8_t& b : garbage) b = noise();
    // The source file must hold at least 3000 bytes for this copy, which also covers the ranges
    // damaged above.
    Bytes truncated(good.begin(), good.begin() + 3000);

    struct Case {
        const char* what;
        const Bytes* data;
        // The length claimed to the decoder, passed apart from the real number of bytes so that
        // the two can disagree.
        int32_t length;
        bool someSound;
    };
    const Case cases[] = {
        {"noise in the middle", &noisy, static_cast<int32_t>(noisy.size()), true},
        {"zeros after the first frames", &zeroTail, static_cast<int32_t>(zeroTail.size()), true},
        {"no AAC at all", &garbage, static_cast<int32_t>(garbage.size()), false},
        {"data ends before its length", &truncated, static_cast<int32_t>(good.size()), true},
        {"length beyond the data", &good, static_cast<int32_t>(good.size()) * 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AacPcm out = decodeAacBytes(c.data->data(), static_cast<int32_t>(c.data->size()), c.length);
        // However the stream is damaged, the output may not exceed the intact file's 90112 bytes,
        // and it must end on a whole frame of two 16-bit samples.
        EXPECT_LE(out.pcm.size(), full);
        EXPECT_EQ(out.pcm.size() % 4, 0u);
        EXPECT_EQ(!out.pcm.empty(), c.someSound);
    }
    // The decoder cannot start on no data at all: no sound, no start position.
    AacPcm none = decodeAacBytes(good.data(), 0, 100);
    EXPECT_FALSE(none.headerFound);
    EXPECT_TRUE(none.pcm.empty());
}

TEST(SoundVolumes, VolumeLawInHundredthsOfADecibel) {
    struct Case {
        float volume;
        int32_t device;
    };
    // Above zero the law is linear, (volume - 1) x 4000, so 0.25 gives -3000 and 0.001 gives
    // -3996. Zero and below jump to -10000, and values over 1 are held at 0.
    for (const Case& c : {Case{1.0f, 0}, Case{0.5f, -2000}, Case{0.25f, -3000}, Case{0.001f, -3996},
                          Case{0.0f, -10000}, Case{-0.5f, -10000}, Case{3.0f, 0}}) {
        EXPECT_EQ(SoundBuffer::deviceVolume(c.volume), c.device) << c.volume;
    }
    EXPECT_FLOAT_EQ(platform::gainOfVolume(0), 1.0f);
    // Gain is 10 to the power of volume / 2000, so each -2000 divides the amplitude by ten. From
    // -10000 down the result is exactly 0 and not the 0.00001 the formula would give.
    EXPECT_NEAR(platform::gainOfVolume(-2000), 0.1f, 1e-6);
    EXPECT_NEAR(platform::gainOfVolume(-4000), 0.01f, 1e-7);
    EXPECT_EQ(platform::gainOfVolume(-10000), 0.0f);
    EXPECT_EQ(platform::gainOfVolume(-20000), 0.0f);
}

// The audio system over the recording device, with waves decoded in memory.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::headlessSystem().echoMessageBoxes = false;
        platform::headlessSystem().messageBoxes.clear();
        // The recording device has to be installed before makeAudio, so that init opens this one.
        platform::installSoundDevice(&device);
        gGame = &game;
        game.counterFrequency = platform::HeadlessSystem::kFrequency;
        game.frameDelta = 0.1f;
        seedRandomWith(1);
        for (int i = 0; i < 4; ++i) {
            Wave& w = waves[i];
            w.loaded = true;
            w.decoded = true;
            // Each wave is filled with its own index, which lets a test tell from a device
            // buffer's bytes which wave was played.
            w.pcm.assign(44100 * 4, static_cast<uint8_t>(i));  // one second of stereo
            w.pcmBytes = static_cast<int32_t>(w.pcm.size());
            w.format = WaveFormat{1, 2, 44100, 44100 * 4, 4, 16};
        }
        // Three one-variant sounds, each on a different wave. They hold pointers into the waves
        // array, so those waves must stay in place while a test runs.
        effect.loaded = true;
        effect.waves = {&waves[0]};
        effect.waveCount = 1;
        tune.loaded = true;
        tune.waves = {&waves[1]};
        tune.waveCount = 1;
        otherTune.loaded = true;
        otherTune.waves = {&waves[2]};
        otherTune.waveCount = 1;
    }

    void TearDown() override {
        // The audio system is deleted first, while the game and the device it was made with are
        // still in place. A test that already deleted it leaves null here, which delete accepts.
        delete gAudio;
        gAudio = nullptr;
        gGame = nullptr;
        platform::installSoundDevice(nullptr);
    }

    // Kept out of SetUp so that a test can first set the device's failure flags, which have to be
    // in place when init runs.
    void makeAudio() {
        gAudio = new Audio();
        gAudio->init();
    }

    // Searches the recorded calls from the newest back for the last volume sent to this buffer. It
    // returns 1 if there was none, a value no real setting can equal because device volumes are 0
    // or less.
    int32_t lastVolume(int buffer) const {
        for (auto it = device.calls.rbegin(); it != device.calls.rend(); ++it)
            if (it->kind == platform::SoundCall::Kind::Volume && it->buffer == buffer) return it->volume;
        return 1;
    }

    // The argument is not used: the answer is the id of the newest device buffer. Call it straight
    // after the playSound in question, before another buffer is created.
    int bufferId(SoundBuffer* b) const {
        (void)b;
        return device.lastBufferId();
    }

    platform::HeadlessSound device;
    Game game;
    Wave waves[4];
    Sound effect, tune, otherTune;
};

TEST_F(AudioTest, NoDeviceShowsTheBoxAndPlaysNothing) {
    device.failOpen = true;
    makeAudio();
    // An assertion that ends the test, because the next lines index the first box.
    ASSERT_EQ(platform::headlessSystem().messageBoxes.size(), 1u);
    EXPECT_EQ(platform::headlessSystem().messageBoxes[0].title, "Information");
    EXPECT_EQ(platform::headlessSystem().messageBoxes[0].text, "Failed to initialize sound.");
    EXPECT_EQ(gAudio->playSound(&effect, false), nullptr);
    gAudio->playMusic(&tune);
    EXPECT_EQ(gAudio->music, nullptr);
    EXPECT_EQ(device.countCalls(platform::SoundCall::Kind::Create), 0);
}

TEST_F(AudioTest, CooperativeLevelFailureGivesTheDeviceUp) {
    device.failCooperativeLevel = true;
    makeAudio();
    ASSERT_EQ(platform::headlessSystem().messageBoxes.size(), 1u);
    EXPECT_EQ(platform::headlessSystem().messageBoxes[0].text, "Failed to set sound SetCooperativeLevel.");
    EXPECT_FALSE(gAudio->hasDevice());
    EXPECT_EQ(gAudio->playSound(&effect, false), nullptr);
}

TEST_F(AudioTest, PlaySoundMakesAFilledBufferAtTheSoundVolume) {
    makeAudio();
    gAudio->setSoundVolume(50);
    SoundBuffer* b = gAudio->playSound(&effect, true);
    ASSERT_NE(b, nullptr);
    int id = bufferId(b);
    const platform::HeadlessSound::Buffer* state = device.buffer(id);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->format.channels, 2);
    EXPECT_EQ(state->format.sampleRate, 44100);
    EXPECT_EQ(state->pcm, waves[0].pcm);
    EXPECT_TRUE(state->playing);
    EXPECT_TRUE(state->looping);
    EXPECT_EQ(lastVolume(id), -2000);
    gAudio->setSoundVolume(100);
    EXPECT_EQ(lastVolume(id), 0);
    gAudio->setSoundVolume(0);
    EXPECT_EQ(lastVolume(id), -10000);
    EXPECT_EQ(b->assignId(), 1);
    EXPECT_EQ(gAudio->findSound(1), b);
    EXPECT_EQ(gAudio->findSound(2), nullptr);

    // A loaded sound without waves and a null sound are both refused, and neither leaves an entry
    // in the list, so the count stays at the one real sound.
    Sound empty;
    empty.loaded = true;
    EXPECT_EQ(gAudio->playSound(&empty, false), nullptr);
    EXPECT_EQ(gAudio->playSound(nullptr, false), nullptr);
    EXPECT_EQ(gAudio->sounds.count, 1);
}

TEST_F(AudioTest, FinishedOneShotsAreDeletedAndHandlesReadAbsent) {
    makeAudio();
    SoundBuffer* shot = gAudio->playSound(&effect, false);
    SoundBuffer* kept = gAudio->playSound(&effect, false);
    ASSERT_TRUE(shot && kept);
    // keepAlive holds a sound in the list after it has played to its end. The update further down
    // removes it only once finished is set.
    kept->keepAlive = true;
    // The raw pointer dangles once update deletes the sound, so the test asks the weak handle,
    // which then reads null.
    WeakRef<SoundBuffer> handle(shot);
    gAudio->update();
    EXPECT_EQ(handle.get(), shot);
    platform::headlessSystem().advanceSeconds(1.5);  // past the one-second sample
    gAudio->update();
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_EQ(gAudio->sounds.count, 1);
    EXPECT_FALSE(kept->isPlaying());
    kept->finished = true;  // its command let it go
    gAudio->update();
    EXPECT_EQ(gAudio->sounds.count, 0);
    // Deleting the sound objects must also release their device buffers.
    EXPECT_EQ(device.liveBuffers(), 0);
}

TEST_F(AudioTest, DistanceLaw) {
    makeAudio();
    gAudio->setSoundVolume(80);
    SoundBuffer* b = gAudio->playSound(&effect, true);
    ASSERT_NE(b, nullptr);
    int id = bufferId(b);
    struct Case {
        float distance;
        int32_t volume;
    };
    // 0.8 at full, 0.4 at half way, 0.2 at three quarters, silent at the edge.
    for (const Case& c : {Case{0, -800}, Case{200, -800}, Case{400, -2400}, Case{500, -3200}, Case{600, -10000}}) {
        // The sound volume is scaled by (600 - distance) / 400, capped at 1. At 400 that is 0.8 x
        // 0.5 = 0.4, or -2400. At exactly 600 the sound is silent but still in range, so it keeps
        // playing.
        b->setDistance(c.distance);
        EXPECT_EQ(lastVolume(id), c.volume) << c.distance;
        EXPECT_TRUE(device.buffer(id)->playing);
    }
    platform::headlessSystem().advanceSeconds(0.25);
    b->setDistance(601);  // out of range: a looping sound stops where it is
    EXPECT_EQ(lastVolume(id), -10000);
    EXPECT_FALSE(b->inRange);
    EXPECT_FALSE(device.buffer(id)->playing);
    int32_t stoppedAt = device.bufferPosition(id);
    EXPECT_NEAR(stoppedAt, 44100, 8);  // a quarter second of 4-byte frames
    // Time passes while the sound is stopped. The position checked after the return must equal
    // stoppedAt, so playback does not skip ahead by this half second.
    platform::headlessSystem().advanceSeconds(0.5);
    EXPECT_TRUE(b->isAlive());  // kept while out of range
    gAudio->update();
    EXPECT_EQ(gAudio->sounds.count, 1);
    b->setDistance(300);
    EXPECT_TRUE(b->inRange);
    EXPECT_TRUE(device.buffer(id)->playing);
    EXPECT_EQ(device.bufferPosition(id), stoppedAt);
    // At 300 the factor is 300 / 400 = 0.75, giving 0.8 x 0.75 = 0.6 or about -1600. Going through
    // deviceVolume makes any float rounding match.
    EXPECT_EQ(lastVolume(id), SoundBuffer::deviceVolume(gAudio->soundVolume * 0.75f));
}

// A looping sound stopped as too far away stays stopped through every kind of
// pause and resume, and plays on from where it stopped once back in range.
TEST_F(AudioTest, AResumeLeavesASoundStoppedForDistanceStopped) {
    for (int key : {kPauseBySound, kPauseByAudio, kPauseByWindow}) {
        makeAudio();
        SoundBuffer* b = gAudio->playSound(&effect, true);
        ASSERT_NE(b, nullptr);
        int id = bufferId(b);
        platform::headlessSystem().advanceSeconds(0.25);
        b->setDistance(601);
        int32_t stoppedAt = device.bufferPosition(id);
        // A sound's own pause is made on the buffer itself, while the other two keys go through
        // the audio system to all sounds.
        if (key == kPauseBySound) b->pause(true, key); else gAudio->pauseSounds(true, key);
        if (key == kPauseBySound) b->pause(false, key); else gAudio->pauseSounds(false, key);
        // Key 0 means not paused. The pause has been lifted, yet the device buffer must stay
        // stopped because distance is a separate reason for silence.
        EXPECT_EQ(b->pauseKey, 0) << key;
        EXPECT_FALSE(device.buffer(id)->playing) << key;
        platform::headlessSystem().advanceSeconds(0.5);
        // Setting an out-of-range distance again must not restart the sound. Only the move to 100
        // does.
        b->setDistance(601);
        EXPECT_FALSE(device.buffer(id)->playing) << key;
        b->setDistance(100);
        EXPECT_TRUE(device.buffer(id)->playing) << key;
        EXPECT_EQ(device.bufferPosition(id), stoppedAt) << key;
        // Each round builds a new audio system, so the old one is deleted before makeAudio
        // overwrites the pointer. Null keeps TearDown from deleting it twice after the last round.
        delete gAudio;
        gAudio = nullptr;
    }
}

TEST_F(AudioTest, PauseKeysResumeOnlyWhatTheyPaused) {
    makeAudio();
    SoundBuffer* bySound = gAudio->playSound(&effect, true);
    SoundBuffer* other = gAudio->playSound(&effect, true);
    ASSERT_TRUE(bySound && other);
    int otherId = device.lastBufferId();
    // The device numbers its buffers in order of creation, so the first sound's id is one below
    // the second's.
    int soundId = otherId - 1;
    bySound->pause(true, kPauseBySound);
    gAudio->pauseSounds(true, kPauseByAudio);
    // A sound that is already paused keeps its first key, so the later pause of all sounds does
    // not take it over.
    EXPECT_EQ(bySound->pauseKey, kPauseBySound);
    EXPECT_EQ(other->pauseKey, kPauseByAudio);
    gAudio->pauseSounds(false, kPauseByAudio);  // key 2 does not resume the key-1 pause
    EXPECT_FALSE(device.buffer(soundId)->playing);
    EXPECT_TRUE(device.buffer(otherId)->playing);
    gAudio->pauseSounds(true, kPauseByWindow);
    gAudio->pauseSounds(false, kPauseByWindow);  // window reactivation
    EXPECT_FALSE(device.buffer(soundId)->playing);
    bySound->pause(false, kPauseBySound);
    EXPECT_TRUE(device.buffer(soundId)->playing);
    EXPECT_EQ(bySound->pauseKey, 0);
}

TEST_F(AudioTest, PausedSoundResumesFromWhereItStopped) {
    makeAudio();
    SoundBuffer* b = gAudio->playSound(&effect, false);
    ASSERT_NE(b, nullptr);
    int id = device.lastBufferId();
    platform::headlessSystem().advanceSeconds(0.5);
    b->pause(true, kPauseByWindow);
    int32_t at = device.bufferPosition(id);
    // Longer than the whole one-second sample, so a position that still moved during the pause
    // would show. The update that follows must not take the stopped one-shot for a finished one.
    platform::headlessSystem().advanceSeconds(2.0);
    gAudio->update();
    EXPECT_EQ(gAudio->sounds.count, 1);  // paused sounds stay
    EXPECT_EQ(device.bufferPosition(id), at);
    b->pause(false, kPauseByWindow);
    // Half a second was played before the pause, so this reaches 0.75 seconds and the sound still
    // runs. The next step reaches 1.25 and it has ended.
    platform::headlessSystem().advanceSeconds(0.25);
    EXPECT_TRUE(b->isPlaying());
    platform::headlessSystem().advanceSeconds(0.5);
    EXPECT_FALSE(b->isPlaying());
}

TEST_F(AudioTest, StopSoundsDeletesOnlyRemovableOnes) {
    makeAudio();
    SoundBuffer* a = gAudio->playSound(&effect, true);
    SoundBuffer* b = gAudio->playSound(&effect, true);
    ASSERT_TRUE(a && b);
    b->removable = false;
    gAudio->stopSounds();
    ASSERT_EQ(gAudio->sounds.count, 1);
    EXPECT_EQ(gAudio->sounds.first->value, b);
}

TEST_F(AudioTest, MusicFadesOutAndTheLastQueuedTrackWins) {
    makeAudio();
    gAudio->setMusicVolume(80);
    gAudio->playMusic(&tune);
    ASSERT_NE(gAudio->music, nullptr);
    EXPECT_TRUE(device.buffer(device.lastBufferId())->looping);
    int tuneId = device.lastBufferId();
    EXPECT_EQ(lastVolume(tuneId), -800);

    gAudio->playMusic(&otherTune);
    EXPECT_EQ(gAudio->musicFade, -1.0f);
    // The fade rises by twice the frame time, here 0.25 per update, so it takes four updates from
    // -1 to 0. These steps are exact in binary, which allows comparison without a tolerance.
    game.frameDelta = 0.125f;
    gAudio->update();  // fade -0.75
    EXPECT_EQ(lastVolume(tuneId), SoundBuffer::deviceVolume(gAudio->musicVolume * 0.75f));
    gAudio->playMusic(&effect);  // a second call restarts the fade and replaces the queued track
    EXPECT_EQ(gAudio->musicFade, -1.0f);
    // Three updates bring the restarted fade from -1 to -0.25, so the old track plays at 0.8 x
    // 0.25 = 0.2, about -3200.
    for (int i = 0; i < 3; ++i) gAudio->update();
    EXPECT_EQ(device.buffer(tuneId)->volume, SoundBuffer::deviceVolume(gAudio->musicVolume * 0.25f));
    gAudio->update();  // reached 0: the old track goes, the queued one starts
    EXPECT_EQ(device.buffer(tuneId), nullptr);
    ASSERT_NE(gAudio->music, nullptr);
    // The bytes are those of the effect's wave, which proves that the second request replaced
    // otherTune in the queue.
    EXPECT_EQ(device.buffer(device.lastBufferId())->pcm, waves[0].pcm);
    EXPECT_EQ(gAudio->nextMusic, nullptr);
    EXPECT_EQ(gAudio->musicFade, 0.0f);

    gAudio->playMusic(nullptr);  // fade out to silence
    for (int i = 0; i < 4; ++i) gAudio->update();
    EXPECT_EQ(gAudio->music, nullptr);
    gAudio->playMusic(nullptr);  // silent and nothing given: nothing happens
    EXPECT_EQ(gAudio->nextMusic, nullptr);
    EXPECT_EQ(gAudio->musicFade, 0.0f);
}

TEST_F(AudioTest, EveryVariantIsPickedAndDecodedOnFirstUse) {
    makeAudio();
    TempDir dir;
    writeFileBytes("a.aac", aacTestFile("stereo_44100.aac"));
    Sound four;
    four.loaded = true;
    for (Wave& w : waves) {
        // Unloading drops the samples SetUp put in and clears loaded as well, so the flag is set
        // again and playSound has to decode from the file.
        w.unload();
        w.loaded = true;
        w.path = "a.aac";
        four.waves.push_back(&w);
    }
    four.waveCount = 4;
    game.startClock();
    // If the picks are even, a given variant is missed by all 40 plays with a chance of 0.75 to
    // the 40th, about 1 in 100000.
    for (int i = 0; i < 40; ++i) ASSERT_NE(gAudio->playSound(&four, false), nullptr);
    for (const Wave& w : waves) {
        EXPECT_TRUE(w.decoded);
        EXPECT_EQ(w.pcmBytes, kDecodeCases[2].bytes);
    }
}

TEST_F(AudioTest, SilentWaveGivesNoBuffer) {
    makeAudio();
    TempDir dir;
    writeFileBytes("empty.aac", {});
    waves[3].unload();
    waves[3].loaded = true;
    waves[3].path = "empty.aac";
    Sound s;
    s.loaded = true;
    s.waves = {&waves[3]};
    s.waveCount = 1;
    EXPECT_EQ(gAudio->playSound(&s, false), nullptr);
    // An empty file still counts as decoded. It is the zero length that makes playSound return
    // null.
    EXPECT_TRUE(waves[3].decoded);
    EXPECT_EQ(waves[3].pcmBytes, 0);
}

TEST_F(AudioTest, MixIsWrittenAsAWaveFile) {
    TempDir dir;
    makeAudio();
    // The mix is started before the sound plays and finished before the file is read, so the file
    // covers the whole half second.
    ASSERT_TRUE(device.startMix("mix.wav"));
    gAudio->setSoundVolume(100);
    ASSERT_NE(gAudio->playSound(&effect, false), nullptr);
    platform::headlessSystem().advanceSeconds(0.5);
    device.finishMix();
    Bytes wav = readFileBytes("mix.wav");
    // Guards the lines below: a shorter file would make the unsigned size - 44 wrap round to a
    // huge number.
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // After the 44-byte header come 0.5 x 44100 x 4 = 88200 bytes of samples, with two 4-byte
    // frames of tolerance.
    EXPECT_NEAR(static_cast<double>(wav.size() - 44), 0.5 * 44100 * 4, 8);
}

}  // namespace
