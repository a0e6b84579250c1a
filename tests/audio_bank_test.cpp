// The sound bank, the music controller and the game's sound files, heard through the engine's
// real mix on its silent output.

#include "app/registry.h"
#include "audio/audiocontroller.h"
#include "audio/mixcapture.h"
#include "audio/soundbank.h"
#include "audio/yse.h"
#include "scratchtree.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct SoundFile {
    std::vector<float> samples;
    int rate = 0;
    int channels = 0;
    int format = 0;
};

SoundFile readSound(const fs::path& path) {
    SoundFile sound;
    // libsndfile wants the format field zero before it opens a file for reading.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.string().c_str(), SFM_READ, &info);
    if (!file)
        return sound;
    // A frame holds one sample per channel, so the interleaved buffer needs frames times channels.
    sound.samples.resize(static_cast<size_t>(info.frames * info.channels));
    // Integer samples are scaled to the range -1 to 1, the scale that the peak limits below rely
    // on.
    sf_readf_float(file, sound.samples.data(), info.frames);
    sf_close(file);
    sound.rate = info.samplerate;
    sound.channels = info.channels;
    sound.format = info.format;
    return sound;
}

struct Slot {
    int slot;
    const char* file;
    float volume;
    bool looping;
};

// Row n must describe slot n, because music() and expectedTrack() index the table by slot number.
const Slot slots[soundBankSize] = {
    {0, "exp (1).wav", 1.0f, false},   {1, "exp (2).wav", 1.0f, false},
    {2, "exp (3).wav", 1.0f, false},   {3, "exp (4).wav", 1.0f, false},
    {4, "thrust.wav", 1.0f, false},    {5, "startup.wav", 0.5f, true},
    {6, "gameplay.wav", 0.4f, true},   {7, "highScores.wav", 0.5f, true},
    {8, "loseScreen.wav", 0.5f, true}, {9, "betweenPlanets.wav", 0.5f, true},
};

void PrintTo(const Slot& slot, std::ostream* out) {
    *out << slot.slot << " " << slot.file;
}

// GoogleTest wants only letters, digits and underscores in a test name: "exp (1).wav" becomes
// exp1, which also stays unique among the files.
std::string testName(const char* file) {
    std::string name;
    for (const char* c = file; *c && *c != '.'; c++)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name;
}

// Where a mixed stream and what it should be part: the largest difference and its sample.
struct Difference {
    float largest = 0.0f;
    size_t at = 0;
};

Difference compare(const std::vector<float>& heard, const std::vector<float>& expected) {
    Difference difference;
    for (size_t i = 0; i < heard.size() && i < expected.size(); i++) {
        float d = std::fabs(heard[i] - expected[i]);
        if (d > difference.largest)
            difference = {d, i};
    }
    return difference;
}

class BankTest : public ::testing::Test {
  protected:
    // One 60 Hz frame of 22050 Hz sound is 367.5 samples.
    static constexpr int frameSamples = 368;

    void SetUp() override {
        tree.enter();
        ASSERT_TRUE(capture.isRunning());
        // activeScenes lives outside the fixture, so it is set here to keep one test's scene from
        // leaking into the next.
        activeScenes = {0};
        buildSoundBank();
    }
    // Runs before the fixture's members are destroyed, so the bank goes while the capture still
    // exists.
    void TearDown() override { destroySoundBank(); }

    const SoundFile& music(int slot) {
        if (tracks[slot].samples.empty())
            tracks[slot] = readSound(tree.assets() / "soundFX" / slots[slot].file);
        return tracks[slot];
    }

    // What slot's track sounds like from a position on, looped and at its slot's volume.
    std::vector<float> expectedTrack(int slot, size_t from, size_t count) {
        const std::vector<float>& samples = music(slot).samples;
        std::vector<float> out(count);
        // The modulo replays the track from its start: with 10 samples, a from of 8 and a count of
        // 4 it takes samples 8, 9, 0 and 1.
        for (size_t i = 0; i < count; i++)
            out[i] = samples[(from + i) % samples.size()] * slots[slot].volume;
        return out;
    }

    // The frame loop's order: the controllers' update, the engine's update, then the sound
    // that plays until the next frame.
    std::vector<float> frame(int samples = frameSamples) {
        controller.update();
        YSE::System().update();
        return capture.render(samples);
    }

    ScratchTree tree;
    MixCapture capture;
    AudioController controller;
    SoundFile tracks[soundBankSize];
};

// BankTest already derives from Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class SlotTest : public BankTest, public ::testing::WithParamInterface<Slot> {};

TEST_P(SlotTest, PlaysItsFileAtItsVolumeAndLoopsIfItShould) {
    const Slot& slot = GetParam();
    const std::vector<float> file = readSound(tree.assets() / "soundFX" / slot.file).samples;
    ASSERT_FALSE(file.empty());
    SoundBank[slot.slot].play();
    YSE::System().update();
    // The 500 extra samples reach past the end of the file, where a looping slot must start over
    // and a one-shot must be silent.
    std::vector<float> heard = capture.render(static_cast<int>(file.size()) + 500);

    std::vector<float> expected(heard.size(), 0.0f);
    for (size_t i = 0; i < expected.size(); i++)
        if (i < file.size() || slot.looping)
            expected[i] = file[i % file.size()] * slot.volume;
    Difference difference = compare(heard, expected);
    // One step of 16-bit sound is about 0.00003, so this limit is far below the smallest change
    // such a sample can have.
    EXPECT_LT(difference.largest, 1e-6f) << "at sample " << difference.at;
    // The end was reached inside the render, so the engine gets an update before its playing state
    // is read.
    YSE::System().update();
    EXPECT_EQ(SoundBank[slot.slot].isPlaying(), slot.looping);
}

INSTANTIATE_TEST_SUITE_P(Bank, SlotTest, ::testing::ValuesIn(slots),
                         [](const auto& info) { return testName(info.param.file); });

struct SceneMusic {
    const char* name;
    int sceneId;
    int slot; // -1: no music
};

void PrintTo(const SceneMusic& c, std::ostream* out) {
    *out << c.name;
}

class MusicChoiceTest : public BankTest, public ::testing::WithParamInterface<SceneMusic> {};

TEST_P(MusicChoiceTest, OnlyTheSceneTrackPlays) {
    const SceneMusic& c = GetParam();
    activeScenes = {c.sceneId};
    // The three frames start at samples 0, 368 and 736 of the track, so a track restarted on each
    // frame would show at the second.
    for (int n = 0; n < 3; n++) {
        std::vector<float> heard = frame();
        // Slots 5 to 9 hold the music; a c.slot of -1 equals none of them, so all five are
        // expected to be stopped.
        for (int slot = 5; slot <= 9; slot++)
            EXPECT_EQ(SoundBank[slot].isPlaying(), slot == c.slot) << "slot " << slot;
        std::vector<float> expected =
            c.slot < 0 ? std::vector<float>(heard.size(), 0.0f)
                       : expectedTrack(c.slot, static_cast<size_t>(n) * frameSamples, heard.size());
        EXPECT_LT(compare(heard, expected).largest, 1e-6f) << "frame " << n;
    }
}

// Scene ids 5 and -1 lie on either side of the scenes that have music and must select no track.
INSTANTIATE_TEST_SUITE_P(Scenes, MusicChoiceTest,
                         ::testing::Values(SceneMusic{"title", 0, 5}, SceneMusic{"play", 1, 6},
                                           SceneMusic{"gameOver", 2, 8},
                                           SceneMusic{"transition", 3, 9},
                                           SceneMusic{"highScores", 4, 7},
                                           SceneMusic{"beyondTheTable", 5, -1},
                                           SceneMusic{"negative", -1, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BankTest, NoActiveSceneMeansNoMusic) {
    // Starts the title track, so that the silence below comes from stopping it.
    frame();
    activeScenes.clear();
    // ASSERT leaves at the first wrong sample instead of reporting up to 368 of them.
    for (float sample : frame())
        ASSERT_EQ(sample, 0.0f);
    for (int slot = 5; slot <= 9; slot++)
        EXPECT_FALSE(SoundBank[slot].isPlaying()) << "slot " << slot;
}

TEST_F(BankTest, TitleTrackResumesWhereItWasAfterThePlayScene) {
    // 120 frames of 368 samples put the title track at sample 44160, about two seconds in; the 60
    // frames of the play scene must not move it on.
    for (int n = 0; n < 120; n++)
        frame();
    activeScenes = {1};
    for (int n = 0; n < 60; n++)
        frame();
    activeScenes = {0};
    std::vector<float> heard = frame();
    EXPECT_LT(compare(heard, expectedTrack(5, 120 * frameSamples, heard.size())).largest, 1e-6f);
    // Backs up the check above, which would prove nothing if the track sounded the same here as at
    // its start.
    EXPECT_GT(compare(heard, expectedTrack(5, 0, heard.size())).largest, 0.01f)
        << "the title track started over";
}

// The whole mix of a stretch of play: title, a game, back to the title. Frames alternate
// between 368 and 367 samples as 60 Hz frames do at 22050 Hz. The title track runs past its
// loop point, so the loop seam is heard too.
TEST_F(BankTest, CapturedMixIsTheActiveSceneTrackWithoutGaps) {
    struct Stretch {
        int sceneId, slot, frames;
    };
    const Stretch stretches[] = {{0, 5, 400}, {1, 6, 150}, {0, 5, 250}};
    // Each slot keeps its own position, which advances only in its own stretches: the title track
    // stops at sample 147000 and goes on from there.
    size_t position[soundBankSize] = {};
    std::vector<float> heard, expected;
    std::vector<size_t> frameStarts;
    for (const Stretch& stretch : stretches) {
        activeScenes = {stretch.sceneId};
        for (int n = 0; n < stretch.frames; n++) {
            int samples = frameStarts.size() % 2 ? 367 : 368;
            frameStarts.push_back(heard.size());
            std::vector<float> part = frame(samples);
            heard.insert(heard.end(), part.begin(), part.end());
            std::vector<float> track =
                expectedTrack(stretch.slot, position[stretch.slot], part.size());
            expected.insert(expected.end(), track.begin(), track.end());
            position[stretch.slot] += part.size();
        }
    }
    // The title plays for 650 frames, 238875 samples or about 10.8 seconds, while SoundFileTest
    // lets its file last up to 12 seconds; a file that long would leave the loop seam untested.
    ASSERT_GT(position[5], music(5).samples.size()) << "the title loop point is not reached";

    Difference difference = compare(heard, expected);
    float edgeError = 0.0f;
    for (size_t start : frameStarts)
        for (size_t i : {start, start + 1, start - 1, start - 2})
            if (i < heard.size())
                edgeError = std::max(edgeError, std::fabs(heard[i] - expected[i]));
    double heardEnergy = 0.0, expectedEnergy = 0.0, cross = 0.0;
    for (size_t i = 0; i < heard.size(); i++) {
        heardEnergy += double(heard[i]) * heard[i];
        expectedEnergy += double(expected[i]) * expected[i];
        cross += double(heard[i]) * expected[i];
    }
    // This is 1 when the two signals have the same shape, whatever their loudness, so the level
    // ratio is needed too: a mix at twice the volume gives correlation 1 and ratio 2.
    double correlation = cross / std::sqrt(heardEnergy * expectedEnergy);
    double levelRatio = std::sqrt(heardEnergy / expectedEnergy);
    std::cout << std::setprecision(9) << "captured " << heard.size() << " samples in "
              << frameStarts.size() << " frames: largest difference " << difference.largest
              << " (sample " << difference.at << "), at frame edges " << edgeError
              << ", correlation " << correlation << ", level ratio " << levelRatio << std::endl;

    EXPECT_LT(difference.largest, 1e-6f) << "at sample " << difference.at;
    EXPECT_LT(edgeError, 1e-6f);
    EXPECT_GT(correlation, 0.99999);
    EXPECT_NEAR(levelRatio, 1.0, 1e-5);
}

// ---- The sound files themselves ------------------------------------------------------------

struct FileLimits {
    const char* file;
    double shortest, longest; // seconds
    bool loops;
};

void PrintTo(const FileLimits& limits, std::ostream* out) {
    *out << limits.file;
}

class SoundFileTest : public ::testing::TestWithParam<FileLimits> {
  protected:
    // These tests read the source tree's files directly, without the bank fixture.
    fs::path folder = fs::path(VANTREL_SOURCE_DIR) / "assets" / "soundFX";
};

TEST_P(SoundFileTest, IsMonoSixteenBitAndJoinsWithoutAClick) {
    const FileLimits& limits = GetParam();
    SoundFile sound = readSound(folder / limits.file);
    ASSERT_FALSE(sound.samples.empty());
    EXPECT_EQ(sound.channels, 1);
    EXPECT_EQ(sound.rate, 22050);
    EXPECT_EQ(sound.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    double seconds = static_cast<double>(sound.samples.size()) / sound.rate;
    EXPECT_GE(seconds, limits.shortest);
    EXPECT_LE(seconds, limits.longest);

    const std::vector<float>& x = sound.samples;
    float peak = 0.0f;
    std::vector<float> steps;
    for (size_t i = 0; i + 1 < x.size(); i++) {
        peak = std::max(peak, std::fabs(x[i]));
        steps.push_back(std::fabs(x[i + 1] - x[i]));
    }
    EXPECT_GT(peak, 0.3f) << "too quiet";
    EXPECT_LT(peak, 0.99f) << "clipped";
    // Where the sound joins its own start, or silence, the step is no larger than the ones
    // the sound makes anyway.
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    // The 99th percentile of the steps: of 1000 sorted steps it is the one at index 990, so a few
    // sharp jumps inside the sound do not raise the limit.
    float usualStep = steps[steps.size() * 99 / 100];
    if (limits.loops) {
        // A loop jumps from its last sample to its first, so that step is measured; a one-shot
        // starts from silence and falls back to it, so its end samples are themselves the steps.
        EXPECT_LE(std::fabs(x.back() - x.front()), usualStep);
    } else {
        EXPECT_LE(std::fabs(x.front()), usualStep);
        EXPECT_LE(std::fabs(x.back()), usualStep);
    }
}

// The last value asks for a smooth loop join and is independent of the slot table: thrust.wav has
// true here and false there.
INSTANTIATE_TEST_SUITE_P(Files, SoundFileTest,
                         ::testing::Values(FileLimits{"exp (1).wav", 0.5, 3.0, false},
                                           FileLimits{"exp (2).wav", 0.5, 3.0, false},
                                           FileLimits{"exp (3).wav", 0.5, 3.0, false},
                                           FileLimits{"exp (4).wav", 0.5, 3.0, false},
                                           FileLimits{"thrust.wav", 0.25, 0.4, true},
                                           FileLimits{"startup.wav", 8.0, 12.0, true},
                                           FileLimits{"gameplay.wav", 8.0, 12.0, true},
                                           FileLimits{"highScores.wav", 8.0, 12.0, true},
                                           FileLimits{"loseScreen.wav", 8.0, 12.0, true},
                                           FileLimits{"betweenPlanets.wav", 8.0, 12.0, true}),
                         [](const auto& info) { return testName(info.param.file); });

// Their brightness (zero crossings a second) sets the four explosions well apart.
TEST(SoundFiles, TheFourExplosionsSoundDifferent) {
    std::vector<double> brightness;
    for (int slot = 0; slot < 4; slot++) {
        SoundFile sound =
            readSound(fs::path(VANTREL_SOURCE_DIR) / "assets" / "soundFX" / slots[slot].file);
        ASSERT_FALSE(sound.samples.empty());
        int crossings = 0;
        // Adds 1 when neighbours differ in sign; a zero sample counts as positive.
        for (size_t i = 0; i + 1 < sound.samples.size(); i++)
            crossings += (sound.samples[i] < 0.0f) != (sound.samples[i + 1] < 0.0f);
        // Crossings per second at the 22050 Hz rate: 3000 crossings in 44100 samples give 1500.
        brightness.push_back(crossings * 22050.0 / sound.samples.size());
    }
    // Once sorted, comparing neighbours is enough: a factor of 1.25 between them holds for the
    // other pairs too.
    std::sort(brightness.begin(), brightness.end());
    for (size_t i = 1; i < brightness.size(); i++)
        EXPECT_GT(brightness[i], 1.25 * brightness[i - 1]);
}

TEST(SoundFiles, TakeLessThanTenMegabytes) {
    std::uintmax_t total = 0;
    for (const auto& entry :
         fs::directory_iterator(fs::path(VANTREL_SOURCE_DIR) / "assets" / "soundFX"))
        total += entry.file_size();
    // Decimal megabytes: the limit is 10,000,000 bytes for what lies directly in the folder.
    EXPECT_LT(total, 10u * 1000 * 1000);
}

} // namespace
