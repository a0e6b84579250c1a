// The sound engine on the real OpenAL Soft: what play, pause, looping and volume do to the mix
// that the silent output renders, files that cannot be read, and starting without a device.

#include "audio/audiodevice.h"
#include "audio/mixcapture.h"
#include "audio/yse.h"
#include "gameprocess.h"
#include "scratchtree.h"
#include "silentsound.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <functional>
#include <new>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Sample i of the marker sound is (i + 1) * 16 / 32768, so every mixed sample at volume 1 tells
// which position of the sound it came from.
constexpr int markerLength = 2000;
constexpr int markerStep = 16;

void writeSound(const fs::path& path, const std::vector<short>& samples) {
    SF_INFO info{};
    info.samplerate = MixCapture::sampleRate();
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.string().c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << path;
    sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
}

std::vector<short> markerSamples() {
    std::vector<short> samples(markerLength);
    for (int i = 0; i < markerLength; i++)
        samples[i] = static_cast<short>((i + 1) * markerStep);
    return samples;
}

// The marker position a mixed sample came from, -1 for silence.
long markerPosition(float sample) {
    return std::lround(sample * 32768.0f / markerStep) - 1;
}

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tree.enter();
        ASSERT_TRUE(capture.isRunning());
        writeSound("marker.wav", markerSamples());
        writeSound("level.wav", std::vector<short>(22050, 8192));
    }
    void TearDown() override { YSE::System().setMuted(false); }

    // One game frame as far as the engine sees it: the calls are made, then the update.
    void update() { YSE::System().update(); }

    // Steps: play, pause, loop (looping on), half (volume 0.5), mute, unmute, update, switch (a
    // new output), rN (render N frames), sN (render N frames of silence).
    void run(YSE::SOUND::interfaceObject& sound, const std::string& steps) {
        std::istringstream words(steps);
        std::string step;
        while (words >> step) {
            if (step == "play")
                sound.play();
            else if (step == "pause")
                sound.pause();
            else if (step == "loop")
                sound.setLooping(true);
            else if (step == "half")
                sound.setVolume(0.5f, 0);
            else if (step == "mute" || step == "unmute")
                YSE::System().setMuted(step == "mute");
            else if (step == "update")
                update();
            else if (step == "switch")
                capture.switchOutput();
            else if (step[0] == 'r')
                capture.render(std::stoi(step.substr(1)));
            else if (step[0] == 's')
                expectSilence(capture.render(std::stoi(step.substr(1))), step);
            else
                FAIL() << "unknown step " << step;
        }
    }

    static void expectSilence(const std::vector<float>& mix, const std::string& step) {
        auto loud = std::find_if(mix.begin(), mix.end(), [](float v) { return v != 0.0f; });
        EXPECT_EQ(loud, mix.end()) << step << ": sound at sample " << (loud - mix.begin());
    }

    ScratchTree tree;
    MixCapture capture;
};

struct EffectCase {
    const char* name;
    const char* steps; // as EngineTest::run takes them
    bool playing;
    long nextPosition; // of the next mixed sample, -1 for silence
};

void PrintTo(const EffectCase& c, std::ostream* out) {
    *out << c.name;
}

class EffectTest : public EngineTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(EffectTest, MixFollowsTheCalls) {
    const EffectCase& c = GetParam();
    YSE::SOUND::interfaceObject sound;
    sound.create("marker.wav");
    run(sound, c.steps);
    EXPECT_EQ(sound.isPlaying(), c.playing);

    std::vector<float> next = capture.render(8);
    for (int i = 0; i < 8; i++) {
        long expected = c.nextPosition < 0 ? -1 : (c.nextPosition + i) % markerLength;
        EXPECT_EQ(markerPosition(next[i]), expected) << "sample " << i;
    }
}

const EffectCase effectCases[] = {
    {"never_played_starts_at_the_beginning", "play update", true, 0},
    {"play_counts_as_playing_before_the_update", "play", true, -1},
    {"pause_silences", "play update r300 pause update", false, -1},
    {"play_resumes_a_paused_sound_where_it_was", "play update r300 pause update r200 play update",
     true, 300},
    {"play_on_a_playing_sound_does_not_restart_it", "play update r300 play update", true, 300},
    {"pause_and_play_in_one_frame_do_not_interrupt", "play update r300 pause play update", true,
     300},
    {"play_and_pause_in_one_frame_pause", "play update r300 play pause update", false, -1},
    {"a_one_shot_ends_after_its_length", "play update r2500 update", false, -1},
    {"play_restarts_an_ended_sound", "play update r2500 update play update", true, 0},
    {"pause_on_an_ended_sound_is_harmless", "play update r2500 update pause update play update",
     true, 0},
    {"pause_on_a_paused_sound_is_harmless",
     "play update r300 pause update r100 pause update play update", true, 300},
    {"pause_on_a_never_played_sound_is_harmless", "pause update play update", true, 0},
    {"looping_repeats_past_the_end", "loop play update r4300 update", true, 300},
};

INSTANTIATE_TEST_SUITE_P(Effects, EffectTest, ::testing::ValuesIn(effectCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A new output, as when the sound device comes back: the sound must go on as it was, in every
// respect a player hears, for longer than one pass of it.
struct KeptCase {
    const char* name;
    const char* before; // up to the new output
    const char* after;  // from the new output on
    float gain;
    long position; // of the marker at the first sample after `after`
};

void PrintTo(const KeptCase& c, std::ostream* out) {
    *out << c.name;
}

class KeptTest : public EngineTest, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(KeptTest, NewOutputKeepsWhatIsHeard) {
    const KeptCase& c = GetParam();
    YSE::SOUND::interfaceObject sound;
    sound.create("marker.wav");
    run(sound, c.before);
    run(sound, "switch");
    run(sound, c.after);
    // OpenAL Soft fades in a source that starts at an offset over its first few samples.
    const long settle = 64;
    capture.render(settle);
    std::vector<float> heard = capture.render(2 * markerLength + 500);
    for (size_t i = 0; i < heard.size(); i++) {
        long position = (c.position + settle + static_cast<long>(i)) % markerLength;
        ASSERT_FLOAT_EQ(heard[i], c.gain * (position + 1) * markerStep / 32768.0f)
            << "sample " << i << " after the new output; marker position " << position
            << " expected";
    }
}

const KeptCase keptCases[] = {
    {"place_and_looping", "loop play update r1500 update", "", 1.0f, 1500},
    {"volume", "loop half play update r700 update", "", 0.5f, 700},
    {"pause_keeps_its_place", "loop play update r700 pause update r300", "s300 play update", 1.0f,
     700},
    {"mute", "loop play update r700 mute r64 update", "s1000 unmute r64", 1.0f, 764 + 1000 + 64},
};

INSTANTIATE_TEST_SUITE_P(Rebuild, KeptTest, ::testing::ValuesIn(keptCases),
                         [](const auto& info) { return std::string(info.param.name); });

// level.wav is a constant 0.25.
TEST_F(EngineTest, VolumeSetBeforePlayScalesTheMixFromTheFirstSample) {
    YSE::SOUND::interfaceObject sound;
    sound.create("level.wav").setVolume(0.5f, 0).play();
    update();
    for (float sample : capture.render(512))
        ASSERT_FLOAT_EQ(sample, 0.125f);
}

// OpenAL glides to a new gain over its next mixing step, so a change never clicks; the step
// after that plays at the new volume.
TEST_F(EngineTest, VolumeWithoutFadeTimeTakesEffectAtOnce) {
    YSE::SOUND::interfaceObject sound;
    sound.create("level.wav").play();
    update();
    EXPECT_FLOAT_EQ(capture.render(100).back(), 0.25f);
    sound.setVolume(0.2f, 0);
    std::vector<float> glide = capture.render(32);
    EXPECT_LT(glide.back(), glide.front());
    for (float sample : capture.render(256))
        ASSERT_FLOAT_EQ(sample, 0.05f);
}

TEST_F(EngineTest, VolumeWithFadeTimeMovesAsSoundTimePasses) {
    YSE::SOUND::interfaceObject sound;
    sound.create("level.wav").play();
    update();
    sound.setVolume(0.0f, 100);
    capture.render(1103); // half the fade
    update();
    capture.render(32);
    EXPECT_NEAR(capture.render(32).back(), 0.125f, 0.0005f);
    capture.render(1103);
    update();
    capture.render(32);
    for (float sample : capture.render(256))
        ASSERT_EQ(sample, 0.0f);
}

// Every format libsndfile reads plays at its true level: the same wave written as 16-bit, 24-bit,
// 8-bit and float data sounds the same, within what 8 bits can hold. Float data beyond full
// scale plays at full scale.
struct FormatCase {
    const char* name;
    int format;
    float peak;      // of the wave written
    float tolerance; // against the 16-bit file at full scale
};

void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << c.name;
}

class FormatTest : public EngineTest, public ::testing::WithParamInterface<FormatCase> {
  protected:
    // A sine of 441 Hz, so that each sample has a different level.
    static void writeWave(const fs::path& path, int format, float peak) {
        SF_INFO info{};
        info.samplerate = MixCapture::sampleRate();
        info.channels = 1;
        info.format = SF_FORMAT_WAV | format;
        SNDFILE* file = sf_open(path.string().c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr) << path;
        // Written as they are: no scaling of float data on its way to an integer file.
        sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
        std::vector<float> wave(2000);
        for (size_t i = 0; i < wave.size(); i++)
            wave[i] = peak * static_cast<float>(std::sin(2.0 * M_PI * 441.0 * i / 22050.0));
        sf_writef_float(file, wave.data(), static_cast<sf_count_t>(wave.size()));
        sf_close(file);
    }

    std::vector<float> heardOf(const char* fileName) {
        YSE::SOUND::interfaceObject sound;
        sound.create(fileName).play();
        update();
        return capture.render(1500);
    }
};

TEST_P(FormatTest, PlaysAtTheLevelOfTheSixteenBitFile) {
    const FormatCase& c = GetParam();
    writeWave("reference.wav", SF_FORMAT_PCM_16, c.peak);
    writeWave("other.wav", c.format, c.peak);
    std::vector<float> reference = heardOf("reference.wav");
    std::vector<float> heard = heardOf("other.wav");
    ASSERT_EQ(heard.size(), reference.size());
    float loudest = 0.0f;
    for (size_t i = 0; i < heard.size(); i++) {
        loudest = std::max(loudest, std::fabs(heard[i]));
        ASSERT_NEAR(heard[i], reference[i], c.tolerance) << "sample " << i;
    }
    EXPECT_GT(loudest, 0.9f * std::min(c.peak, 1.0f));
}

const FormatCase formatCases[] = {
    {"float", SF_FORMAT_FLOAT, 0.8f, 1.0f / 32768},
    {"float_beyond_full_scale", SF_FORMAT_FLOAT, 1.6f, 1.0f / 32768},
    {"pcm_24", SF_FORMAT_PCM_24, 0.8f, 1.0f / 32768},
    {"pcm_8", SF_FORMAT_PCM_U8, 0.8f, 1.0f / 128 + 1.0f / 32768},
};

INSTANTIATE_TEST_SUITE_P(Formats, FormatTest, ::testing::ValuesIn(formatCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct BrokenFile {
    const char* name;
    const char* contents; // null: no file at all
};

void PrintTo(const BrokenFile& file, std::ostream* out) {
    *out << file.name;
}

class BrokenFileTest : public EngineTest, public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(BrokenFileTest, LeavesTheSoundSilentAndEveryCallHarmless) {
    const BrokenFile& file = GetParam();
    if (file.contents)
        ScratchTree::writeFile(tree.runDir() / "broken.wav", file.contents);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    {
        YSE::SOUND::interfaceObject sound;
        sound.create("broken.wav").setVolume(0.3f, 0).setLooping(true).play();
        EXPECT_FALSE(sound.isPlaying());
        update();
        EXPECT_FALSE(sound.isPlaying());
        for (float sample : capture.render(1000))
            ASSERT_EQ(sample, 0.0f);
        sound.pause().play().setVolume(1.0f, 50);
        update();
        EXPECT_FALSE(sound.isPlaying());
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenFileTest,
                         ::testing::Values(BrokenFile{"missing", nullptr}, BrokenFile{"empty", ""},
                                           BrokenFile{"not_a_sound", "RIFF, but no sound here"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The 42-byte FLAC stream of a damaged download, named as a WAV: its header claims just under
// 600 s of stereo at 655,350 Hz, and no frame follows.
std::string flacClaimingTenMinutes() {
    const unsigned long long frames = 600ULL * 655350 - 1;
    std::string bytes = "fLaC";
    bytes += std::string("\x80\x00\x00\x22", 4); // the only block: STREAMINFO, 34 bytes
    bytes += std::string("\x10\x00\x10\x00", 4); // block sizes 4096
    bytes += std::string(6, '\0');               // frame sizes unknown
    unsigned long long packed = (655350ULL << 44) | (1ULL << 41) | (15ULL << 36) | frames;
    for (int shift = 56; shift >= 0; shift -= 8)
        bytes += static_cast<char>((packed >> shift) & 0xff); // rate, stereo, 16 bits, frames
    bytes += std::string(16, '\0');                           // no checksum
    return bytes;
}

long addressSpaceBytes() {
    std::istringstream status(ScratchTree::readFile("/proc/self/status"));
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0)
            return std::stol(line.substr(7)) * 1024;
    return 0;
}

// With the address space held to 256 MB above what the process uses, reading by the header's
// claim fails where reading what is there does not.
TEST_F(EngineTest, HeaderClaimingMoreThanTheFileHoldsCostsNoMemory) {
    const std::string contents = flacClaimingTenMinutes();
    ASSERT_EQ(contents.size(), 42u);
    ScratchTree::writeFile(tree.runDir() / "crafted.wav", contents);
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &before), 0);
    rlimit held = before;
    held.rlim_cur = static_cast<rlim_t>(addressSpaceBytes() + (256L << 20));
    ASSERT_EQ(setrlimit(RLIMIT_AS, &held), 0);
    YSE::SOUND::interfaceObject sound;
    bool thrown = false;
    try {
        sound.create("crafted.wav");
    } catch (const std::bad_alloc&) {
        thrown = true;
    }
    setrlimit(RLIMIT_AS, &before);
    EXPECT_FALSE(thrown) << "create let std::bad_alloc escape";
    sound.play().setLooping(true);
    update();
    for (float sample : capture.render(4096))
        ASSERT_EQ(sample, 0.0f);
    EXPECT_FALSE(sound.isPlaying());
}

// A file longer than the byte cap decodes to the cap: with the address space held to 48 MB above
// what the process uses, 680 s of 44.1 kHz mono (60 MB decoded) still plays.
TEST_F(EngineTest, LongFileIsCutAtTheByteCap) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open("long.wav", SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    const std::vector<short> second(44100, 8192);
    for (int i = 0; i < 680; i++)
        sf_writef_short(file, second.data(), static_cast<sf_count_t>(second.size()));
    sf_close(file);
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &before), 0);
    rlimit held = before;
    held.rlim_cur = static_cast<rlim_t>(addressSpaceBytes() + (48L << 20));
    ASSERT_EQ(setrlimit(RLIMIT_AS, &held), 0);
    YSE::SOUND::interfaceObject sound;
    sound.create("long.wav");
    setrlimit(RLIMIT_AS, &before);
    sound.play();
    update();
    EXPECT_TRUE(sound.isPlaying());
    EXPECT_NEAR(capture.render(4096).back(), 0.25f, 0.01f);
}

// Muting sets no play or pause: the sound plays on underneath and is heard again where it has
// got to.
TEST_F(EngineTest, MuteSilencesWhileSoundTimeGoesOn) {
    YSE::SOUND::interfaceObject sound;
    sound.create("marker.wav").setLooping(true);
    sound.play();
    update();
    long rendered = static_cast<long>(capture.render(300).size());
    YSE::System().setMuted(true);
    EXPECT_TRUE(YSE::System().isMuted());
    rendered += static_cast<long>(capture.render(64).size()); // the glide down
    std::vector<float> muted = capture.render(700);
    rendered += static_cast<long>(muted.size());
    for (float sample : muted)
        ASSERT_EQ(sample, 0.0f);
    update();
    EXPECT_TRUE(sound.isPlaying());
    YSE::System().setMuted(false);
    rendered += static_cast<long>(capture.render(64).size()); // the glide up
    std::vector<float> next = capture.render(8);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(markerPosition(next[i]), (rendered + i) % markerLength) << "sample " << i;
}

TEST_F(EngineTest, MuteLastsOnANewOutput) {
    YSE::System().setMuted(true);
    MixCapture again;
    ASSERT_TRUE(again.isRunning());
    YSE::SOUND::interfaceObject sound;
    sound.create("level.wav").play();
    update();
    for (float sample : again.render(512))
        ASSERT_EQ(sample, 0.0f);
    YSE::System().setMuted(false);
    again.render(64);
    EXPECT_FLOAT_EQ(again.render(8).back(), 0.25f);
}

TEST_F(EngineTest, LoadedSoundsMixTogether) {
    YSE::SOUND::interfaceObject marker, level;
    marker.create("marker.wav").play();
    level.create("level.wav").setVolume(0.5f, 0).play();
    update();
    std::vector<float> mix = capture.render(10);
    for (int i = 0; i < 10; i++)
        EXPECT_FLOAT_EQ(mix[i], (i + 1) * markerStep / 32768.0f + 0.125f);
}

// Standard error sent to a file while this exists, readable at any moment.
class ErrorLines {
  public:
    ErrorLines() : file(std::tmpfile()) {
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        dup2(fileno(file), STDERR_FILENO);
    }
    ~ErrorLines() {
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        std::fclose(file);
    }
    ErrorLines(const ErrorLines&) = delete;
    ErrorLines& operator=(const ErrorLines&) = delete;

    std::string text() const {
        std::string all;
        char buffer[512];
        for (off_t at = 0;;) {
            ssize_t count = pread(fileno(file), buffer, sizeof(buffer), at);
            if (count <= 0)
                return all;
            all.append(buffer, static_cast<size_t>(count));
            at += count;
        }
    }

  private:
    FILE* file;
    int saved = -1;
};

int threadsOfThisProcess() {
    std::istringstream status(ScratchTree::readFile("/proc/self/status"));
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0)
            return std::stoi(line.substr(8));
    return -1;
}

// Starting the engine the way the game does, on whatever this machine has.
class StartupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tree.enter();
        SilentSound::unchoose();
    }
    void TearDown() override {
        YSE::System().close();
        SilentSound::unchoose();
    }
    ScratchTree tree;
};

// As main does, first of all.
TEST_F(StartupTest, StartsWithAtMostOneLineAndQuietsTheLibraries) {
    unsetenv("ALSOFT_LOGLEVEL");
    YSE::System().quietLibraries();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(YSE::System().init());
    YSE::System().update();
    YSE::System().close();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(said.find("ALSA"), std::string::npos) << said;
    ASSERT_NE(std::getenv("ALSOFT_LOGLEVEL"), nullptr);
    EXPECT_STREQ(std::getenv("ALSOFT_LOGLEVEL"), "0");
}

TEST_F(StartupTest, KeepsTheUsersOwnLogLevel) {
    setenv("ALSOFT_LOGLEVEL", "1", 1);
    YSE::System().quietLibraries();
    EXPECT_TRUE(YSE::System().init());
    EXPECT_STREQ(std::getenv("ALSOFT_LOGLEVEL"), "1");
}

// The environment is set once, before any thread: starting, running and closing the engine,
// with all its threads, set none of it.
TEST_F(StartupTest, TheEngineLeavesTheEnvironmentAlone) {
    unsetenv("ALSOFT_LOGLEVEL");
    YSE::System().prepare({});
    EXPECT_TRUE(YSE::System().init());
    YSE::System().update();
    YSE::System().close();
    MixCapture silent;
    EXPECT_EQ(std::getenv("ALSOFT_LOGLEVEL"), nullptr);
}

// ALSA's error handler belongs to the whole process: outputs opened and closed on several
// threads, some still open, never hand ALSA's lines back to standard error.
TEST_F(StartupTest, OutputsOpenedAndClosedOnThreadsLeaveAlsaQuiet) {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW);
    ASSERT_NE(alsa, nullptr);
    using OpenPcm = int (*)(void**, const char*, int, int);
    auto openPcm = reinterpret_cast<OpenPcm>(dlsym(alsa, "snd_pcm_open"));
    ASSERT_NE(openPcm, nullptr);
    YSE::System().quietLibraries();
    AudioDevice live;
    ASSERT_TRUE(live.openSilent());
    for (int round = 0; round < 3; round++) {
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; i++)
            threads.emplace_back([] {
                AudioDevice other;
                other.openSilent();
            });
        for (std::thread& thread : threads)
            thread.join();
    }
    ErrorLines said;
    void* pcm = nullptr;
    EXPECT_LT(openPcm(&pcm, "no_such_device", 0, 0), 0);
    EXPECT_EQ(said.text(), "") << "ALSA's error line went to standard error";
    live.close();
    dlclose(alsa);
}

// On the silent output the wall clock drives sound time: a short one-shot ends, a loop goes on.
// The same whether init opens the output or the game's start-up had it opened ahead (prepare).
TEST_F(StartupTest, SilentOutputLetsSoundTimePass) {
    std::vector<short> blip(1100, 4000); // 50 ms
    writeSound("blip.wav", blip);
    SilentSound::choose();
    for (bool prepared : {false, true}) {
        SCOPED_TRACE(prepared ? "opened ahead" : "opened by init");
        if (prepared)
            YSE::System().prepare({});
        testing::internal::CaptureStderr();
        ASSERT_TRUE(YSE::System().init());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        {
            YSE::SOUND::interfaceObject once, looped;
            once.create("blip.wav").play();
            looped.create("blip.wav").setLooping(true).play();
            YSE::System().update();
            EXPECT_TRUE(once.isPlaying());
            EXPECT_TRUE(waitUntil(
                [&] {
                    YSE::System().update();
                    return !once.isPlaying();
                },
                10s))
                << "the one-shot did not end";
            EXPECT_TRUE(looped.isPlaying());
            once.play();
            YSE::System().update();
            EXPECT_TRUE(once.isPlaying());
        }
        YSE::System().close();
    }
}

// What init, with whatever ran before it, and the frames after it say until the engine's
// search for a device has failed: this machine has no sound device. The libraries must have
// been quieted first, as main does: ALSA writes its own lines a piece at a time from the
// search's thread, and whatever part of them came by the first line end would differ from one
// start to the next.
std::string saidByStart(const std::function<void()>& beforeFrames = nullptr) {
    ErrorLines said;
    EXPECT_TRUE(YSE::System().init());
    if (beforeFrames)
        beforeFrames();
    EXPECT_TRUE(waitUntil(
        [&] {
            YSE::System().update();
            return said.text().find('\n') != std::string::npos;
        },
        10s))
        << "the search for a device did not fail: " << said.text();
    return said.text();
}

// The game has the engine look for its output and decode the bank's files while the window
// opens. What start-up says and what the sounds hold are the same as without it.
TEST_F(StartupTest, PreparedFilesAreTakenOnceAndStartupSaysWhatItWouldHaveSaid) {
    writeSound("blip.wav", std::vector<short>(1100, 4000));
    writeSound("other.wav", std::vector<short>(1100, 4000));
    YSE::System().quietLibraries();
    const std::string plainStart = saidByStart();
    YSE::System().close();

    YSE::System().prepare({"blip.wav"});
    // init has taken what was decoded: from here on only that can sound.
    EXPECT_EQ(saidByStart([] { fs::remove("blip.wav"); }), plainStart);

    YSE::SOUND::interfaceObject prepared, notPrepared, preparedAgain;
    prepared.create("blip.wav").play();
    notPrepared.create("other.wav").play();
    preparedAgain.create("blip.wav").play();
    YSE::System().update();
    EXPECT_TRUE(prepared.isPlaying());
    EXPECT_TRUE(notPrepared.isPlaying());
    EXPECT_FALSE(preparedAgain.isPlaying()) << "a second create reads the file again";
}

// Sounds made from deferred files wait for the engine's thread to decode them; one played before
// then decodes its file there and then and starts at once from its beginning, and an unreadable
// file leaves its sound silent either way.
TEST_F(StartupTest, DeferredFilesAreDecodedLaterOrAtTheFirstPlay) {
    writeSound("marker.wav", markerSamples());
    writeSound("broken.wav", {});
    YSE::System().deferLoading({"marker.wav", "broken.wav"});
    MixCapture capture;
    YSE::SOUND::interfaceObject early, late, broken;
    early.create("marker.wav");
    late.create("marker.wav").setLooping(true);
    broken.create("broken.wav");
    YSE::System().update();
    capture.render(500);
    const auto expectHeardFromTheBeginning = [&](const char* what) {
        const std::vector<float> mix = capture.render(4);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(markerPosition(mix[i]), i) << what << ", sample " << i;
    };

    early.play();
    broken.play();
    YSE::System().update();
    EXPECT_TRUE(early.isPlaying());
    EXPECT_FALSE(broken.isPlaying());
    expectHeardFromTheBeginning("played before the engine decoded its file");
    early.pause();
    YSE::System().update();

    YSE::System().loadDeferred();
    ASSERT_TRUE(waitUntil(
        [&] {
            YSE::System().update();
            return !capture.hasDeferredFiles();
        },
        10s))
        << "the deferred files were never handed over";
    // The engine's thread has decoded it: the file is no longer needed.
    fs::remove("marker.wav");
    late.play();
    YSE::System().update();
    EXPECT_TRUE(late.isPlaying());
    expectHeardFromTheBeginning("decoded by the engine's thread");
}

// A start-up that stops before init leaves nothing prepared or deferred for a later start.
TEST_F(StartupTest, CloseDropsWhatWasPrepared) {
    writeSound("marker.wav", std::vector<short>(markerLength, 4000));
    YSE::System().prepare({"marker.wav"});
    YSE::System().deferLoading({"marker.wav"});
    YSE::System().close();
    writeSound("marker.wav", markerSamples());
    MixCapture capture;
    YSE::SOUND::interfaceObject sound;
    sound.create("marker.wav").play();
    YSE::System().update();
    std::vector<float> mix = capture.render(4);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(markerPosition(mix[i]), i);
}

// The silent output waits for no server: closing it leaves no thread at work, which the exit
// handlers of a test program could overtake inside OpenAL.
TEST_F(StartupTest, ClosingTheSilentOutputLeavesNoThread) {
    writeSound("blip.wav", std::vector<short>(1100, 4000));
    SilentSound::choose();
    const int threadsBefore = threadsOfThisProcess();
    ASSERT_TRUE(YSE::System().init());
    {
        YSE::SOUND::interfaceObject sound;
        sound.create("blip.wav").play();
        YSE::System().update();
    }
    YSE::System().close();
    EXPECT_FALSE(YSE::System().leftThreadsBehind());
    EXPECT_EQ(threadsOfThisProcess(), threadsBefore);
}

TEST_F(StartupTest, SoundsOutlivingTheEngineStaySilentAndHarmless) {
    writeSound("blip.wav", std::vector<short>(1100, 4000));
    ASSERT_TRUE(YSE::System().init());
    YSE::SOUND::interfaceObject sound;
    sound.create("blip.wav").play();
    YSE::System().update();
    YSE::System().close();
    sound.pause().play().setVolume(0.5f, 0).setLooping(true);
    YSE::System().update();
    EXPECT_FALSE(sound.isPlaying());
}

} // namespace
