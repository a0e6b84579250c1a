// The game on a real sound server: a private PulseAudio with a null sink, heard through the
// sink's monitor. The game opens the default device as on a player's desktop; the server goes
// away and comes back mid-game; M mutes and unmutes.

#include "gameprocess.h"
#include "gamescreens.h"
#include "gamewindow.h"
#include "monitorrecording.h"
#include "scratchtree.h"
#include "screenshot.h"
#include "soundcapture.h"
#include "soundlistener.h"
#include "soundserver.h"
#include "titlewatch.h"
#include "virtualscreen.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

const char* const fpsTitle = "^Vantrel - \\(FPS: [0-9]+\\)$";
const char* const lossLine = "The sound device was lost: the game goes on without sound\n";
const char* const noDeviceLine = "No sound device found: the game runs on a silent output\n";

// OpenAL Soft mixes mono float samples at the files' rate for this run, with no limiter, reverb
// or volume change, so the sink gets each sound as an exact scaled copy. Short periods keep
// little sound queued in the server (four periods, 93 ms), so a change is heard soon after the
// mix; the mixer thread runs at real-time priority where it may, so that on a busy machine it
// still refills the queue in time.
std::string deviceConfig() {
    return "[general]\nchannels = mono\nfrequency = 22050\nsample-type = float32\n"
           "period_size = 512\nperiods = 4\nrt-prio = 1\noutput-limiter = false\n"
           "volume-adjust = 0\ndefault-reverb = None\n";
}

const char* const musicFiles[] = {"startup", "gameplay", "highScores", "loseScreen",
                                  "betweenPlanets"};

// An exact copy of one file correlates at 1 up to float rounding; a second track mixed in at a
// like level brings it to about 0.7, a jump of place inside the window lower still. On a busy
// machine some sound is dropped on its way through the server (silence where the mixer ran
// late, the place unchanged), and a window holding such a dropout falls below this as well.
constexpr double cleanWindow = 0.99;
// A sample that differs from the file's by more than this is not the file: far above the float
// mixer's rounding, far below any other track mixed in.
constexpr double sameSample = 1e-4;
// Seconds of a track that must be explained sample for sample where it starts or comes back:
// enough to rule out any other track, place or gain, short enough that a dropout rarely falls
// into them.
constexpr double exactStretch = 0.25;
// Where a track is heard, in seconds of the file, against where sound time says it should be:
// the engine notes a source's place once a frame, the server queues up to four mixer periods
// (93 ms) and a recording's first sample is placed to within parec's latency (10 ms).
constexpr double placeTolerance = 0.3;
// Samples below this are silence: far below the quietest music sample at the slot's volume.
constexpr double silence = 1e-6;
constexpr double window = 0.2;
// The mixer's period, set by period_size above.
constexpr long mixPeriod = 512;
// Samples before the first one heard where a fade-in may begin unheard.
constexpr long fadeSearch = 16;

double secondsSince(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// A finished recording with its samples placed on the wall clock by its end: the last sample
// was heard when parec was stopped.
class Heard {
  public:
    Heard(const fs::path& file, Clock::time_point ended) : capture(file, 1) {
        for (const char* name : musicFiles)
            added = capture.addSound(name, soundFile(name), true) && added;
        samples = readSamples(file);
        start = ended - std::chrono::duration_cast<Clock::duration>(
                            std::chrono::duration<double>(length()));
    }

    bool loaded() const { return added && !samples.empty(); }
    double length() const { return static_cast<double>(samples.size()) / SoundServer::rate; }
    // Recording seconds at a wall-clock moment.
    double at(Clock::time_point moment) const { return secondsSince(start, moment); }
    Clock::time_point wall(double recordingTime) const {
        return start + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(recordingTime));
    }

    // The music file most like the window from `from` on, at its best place.
    SoundCapture::Likeness closest(double from) const { return capture.closest(from, window); }

    // The loudest sample between two recording times.
    double peak(double from, double to) const {
        double loudest = 0.0;
        for (long i = index(from); i < index(to); i++)
            loudest = std::max(loudest, std::fabs(static_cast<double>(samples[i])));
        return loudest;
    }

    // The largest difference between the recording and `track` at `gain` for `seconds` from
    // where the track comes in at `first`, placed as the recording shows it once it has faded
    // in. OpenAL Soft fades a source in over one mixer period where it starts at an offset, by
    // 1/period a sample from its first, so that it does not click; the fade begins on the
    // sample where it fits best, a few before `first` where the track starts very quietly.
    double fadeInResidual(const std::string& track, double gain, double first,
                          double seconds) const {
        const std::vector<float> file = readSamples(soundFile(track));
        if (file.empty())
            return 1.0;
        const double settled = first + 2.0 * mixPeriod / SoundServer::rate;
        const long origin = std::lround(closest(settled).offset * SoundServer::rate) -
                            (index(settled) - index(first));
        double best = 1.0;
        for (long shift = 0; shift <= fadeSearch; shift++) {
            const long start = index(first) - shift;
            double largest = 0.0;
            for (long i = std::max(start, 0L); i < index(first + seconds); i++) {
                double fade = std::min(1.0, static_cast<double>(i - start + 1) / mixPeriod);
                long position = (origin - shift + (i - start)) % static_cast<long>(file.size());
                double expected = gain * fade * file[static_cast<size_t>(position)];
                largest = std::max(largest, std::fabs(samples[i] - expected));
            }
            best = std::min(best, largest);
        }
        return best;
    }

    // The first recording time from `from` on that is not silence, or -1.
    double firstSound(double from) const {
        for (long i = index(from); i < static_cast<long>(samples.size()); i++)
            if (std::fabs(samples[i]) > silence)
                return static_cast<double>(i) / SoundServer::rate;
        return -1.0;
    }

    static fs::path soundFile(const std::string& name) {
        return fs::path(VANTREL_SOURCE_DIR) / "assets" / "soundFX" / (name + ".wav");
    }

  private:
    long index(double time) const {
        return std::clamp(std::lround(time * SoundServer::rate), 0L,
                          static_cast<long>(samples.size()));
    }

    static std::vector<float> readSamples(const fs::path& file) {
        SF_INFO info{};
        SNDFILE* sound = sf_open(file.string().c_str(), SFM_READ, &info);
        if (!sound)
            return {};
        std::vector<float> out(static_cast<size_t>(info.frames));
        if (info.channels != 1)
            out.clear();
        out.resize(static_cast<size_t>(std::max<sf_count_t>(
            sf_readf_float(sound, out.data(), static_cast<sf_count_t>(out.size())), 0)));
        sf_close(sound);
        return out;
    }

    SoundCapture capture;
    std::vector<float> samples;
    Clock::time_point start;
    bool added = true;
};

// How far apart two places in a looping file are.
double loopDistance(double a, double b, double length) {
    double d = std::fmod(std::fabs(a - b), length);
    return std::min(d, length - d);
}

// Where the title track is at one moment of the wall clock.
struct Place {
    Clock::time_point when;
    double offset = 0.0;
    // How far either way the track may be from `offset`, where `when` is known only that well.
    double spread = 0.0;
};

class ServerGame : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(screen.ready()) << "Xvfb did not start";
        ASSERT_TRUE(server.isRunning()) << ScratchTree::readFile(server.folder() / "server.log");
        ScratchTree::writeFile(config(), deviceConfig());
        address = server.address();
    }

    // Starts the game on the server and waits for its window; returns how long that took.
    double launch() {
        launched = Clock::now();
        game = std::make_unique<GameProcess>(
            tree.runDir(), std::map<std::string, const char*>{{"ALSOFT_CONF", config().c_str()},
                                                              {"ALSOFT_DRIVERS", nullptr},
                                                              {"ALSOFT_DEFAULT_REVERB", nullptr},
                                                              {"VANTREL_AUDIO", nullptr},
                                                              {"PULSE_SERVER", address.c_str()}});
        gameWindow = GameWindow::find(game->pid(), fpsTitle, 60000);
        windowFound = Clock::now();
        EXPECT_TRUE(gameWindow.found()) << game->standardError();
        return secondsSince(launched, windowFound);
    }

    // The frames go on: the game writes its title every 20 frames, and no 20 frames of the next
    // few seconds take longer than 2.5 s, slow as software drawing on a busy machine may be. A
    // sound server that hangs holds each try at a device for 5 s or more.
    void expectFramesGoOn(const std::string& what) {
        TitleWatch watch(gameWindow.id);
        std::vector<unsigned long> times = watch.collect(5s);
        unsigned long longest = 0;
        for (size_t i = 1; i < times.size(); i++)
            longest = std::max(longest, times[i] - times[i - 1]);
        std::cout << what << ": " << TitleWatch::average(times) << " frames a second, at most "
                  << longest << " ms for 20 frames" << std::endl;
        EXPECT_GE(times.size(), 2u) << what << ": the frames stopped";
        EXPECT_LE(longest, 2500u) << what << ": 20 frames took " << longest << " ms";
    }

    // Escape ends the game soon, however its sound device fares.
    void expectQuickExit() {
        gameWindow.key("Escape");
        Clock::time_point pressed = Clock::now();
        EXPECT_TRUE(game->waitForExit(10s)) << "still running 10 s after Escape";
        std::cout << "exit " << secondsSince(pressed, Clock::now()) << " s after Escape"
                  << std::endl;
        gameWindow = GameWindow();
    }

    void TearDown() override {
        if (game && gameWindow.found()) {
            gameWindow.key("Escape");
            EXPECT_TRUE(game->waitForExit(30s)) << "still running after Escape";
        }
    }

    fs::path config() const { return tree.root() / "alsoft.conf"; }

    // Recordings are kept in the build folder, named after the test, for a person to listen to.
    static fs::path recordingPath(const std::string& name) {
        fs::path dir = fs::current_path() / "e2e-sounds";
        fs::create_directories(dir);
        std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        return dir / (test + "-" + name + ".wav");
    }

    // Records the monitor until it holds `seconds` more sound after `meanwhile` and hands back
    // what it heard.
    Heard record(const std::string& name, double seconds,
                 const std::function<void(const MonitorRecording&)>& meanwhile = nullptr) {
        MonitorRecording recording(server, recordingPath(name));
        if (meanwhile)
            meanwhile(recording);
        EXPECT_TRUE(recording.waitUntilHeard(recording.heardSeconds() + seconds))
            << "the recording stopped growing";
        recording.stop();
        return Heard(recording.path(), Clock::now());
    }

    // Waits until the recording holds `seconds` more sound than now.
    static void hearMore(const MonitorRecording& recording, double seconds) {
        EXPECT_TRUE(recording.waitUntilHeard(recording.heardSeconds() + seconds))
            << "the recording stopped growing";
    }

    // Waits until the game plays to the server.
    bool gameStreamCame() {
        return waitUntil([&] { return server.streamCount() > 0; }, 10s);
    }

    // Waits until the recording hears the game. Asks the recording's file, not the server, so
    // that the wait does not load the server while the sound comes.
    static bool gameHeard(const MonitorRecording& recording) {
        return waitUntil([&] { return recording.heardSomething(); }, 10s);
    }

    // One track alone in the first clean window from `from` on; its place there.
    Place trackAt(const Heard& heard, double from, const std::string& track,
                  const std::string& what) {
        SoundCapture::Likeness likest;
        double at = from;
        for (; at < from + 1.0 && at + window <= heard.length(); at += window) {
            likest = heard.closest(at);
            if (likest.correlation >= cleanWindow)
                break;
        }
        EXPECT_TRUE(likest.name == track && likest.correlation >= cleanWindow)
            << what << ": at " << at << " s of the recording the closest music is " << likest.name
            << ".wav at " << likest.offset << " s, correlation " << likest.correlation << "; "
            << track << ".wav expected";
        return {heard.wall(at), likest.offset};
    }

    Place titleAt(const Heard& heard, double from, const std::string& what) {
        return trackAt(heard, from, "startup", what);
    }

    // One track alone from `from` until `to`, in every clean window where sound time from
    // `known` on puts it. Windows with a dropout say nothing; most windows must be clean, which
    // no mix of two tracks is.
    void expectTrackGoesOn(const Heard& heard, double from, double to, const std::string& track,
                           Place known, const std::string& what) {
        const double length = trackLength(track);
        int windows = 0, clean = 0;
        for (double at = from; at + window <= to; at += window) {
            windows++;
            SoundCapture::Likeness likest = heard.closest(at);
            if (likest.correlation < cleanWindow)
                continue;
            clean++;
            double expected = known.offset + secondsSince(known.when, heard.wall(at));
            EXPECT_TRUE(likest.name == track && loopDistance(likest.offset, expected, length) <=
                                                    placeTolerance + known.spread)
                << what << ": at " << at << " s of the recording " << likest.name << ".wav is at "
                << likest.offset << " s of its file; sound time puts " << track << ".wav at "
                << std::fmod(expected, length) << " s";
        }
        EXPECT_GE(2 * clean, windows) << what << ": only " << clean << " of " << windows
                                      << " windows are " << track << ".wav alone";
    }

    void expectTitleGoesOnFrom(const Heard& heard, double from, Place known,
                               const std::string& what) {
        expectTrackGoesOn(heard, from, heard.length(), "startup", known, what);
    }

    // Starts the server, recording from its first sample: the game comes to it, and the title
    // track, alone at the slot's volume, comes and goes on where sound time from `known` puts it.
    void expectTitleComesWithTheServer(Place known) {
        std::unique_ptr<MonitorRecording> recording;
        ASSERT_TRUE(server.start([&] {
            recording = std::make_unique<MonitorRecording>(server, recordingPath("after"));
        }));
        ASSERT_TRUE(gameHeard(*recording)) << "the game did not come to the server";
        hearMore(*recording, 3.0);
        recording->stop();
        Heard after(recording->path(), Clock::now());
        ASSERT_TRUE(after.loaded());
        double first = after.firstSound(0.0);
        ASSERT_GE(first, 0.0) << "no sound after the server came";
        EXPECT_LE(after.fadeInResidual("startup", 0.5, first, exactStretch), sameSample)
            << "the title track at 0.5 is not all that comes";
        expectTitleGoesOnFrom(after, first + 0.1, known, "after the server came");
    }

    static double trackLength(const std::string& track) {
        SF_INFO info{};
        SNDFILE* file = sf_open(Heard::soundFile(track).string().c_str(), SFM_READ, &info);
        if (file)
            sf_close(file);
        return file ? static_cast<double>(info.frames) / info.samplerate : 0.0;
    }

    // Presses and releases M; returns when it was down.
    Clock::time_point pressM() {
        gameWindow.keyDown("m");
        Clock::time_point down = Clock::now();
        gameWindow.keyUp("m");
        return down;
    }

    std::string errors() const { return game->standardError(); }

    VirtualScreen screen{1920, 1080};
    SoundServer server;
    ScratchTree tree;
    std::string address;
    std::unique_ptr<GameProcess> game;
    GameWindow gameWindow;
    Clock::time_point launched;
    Clock::time_point windowFound;
};

// The same exact comparison as for the wave writer: the recording, lined up with the mixer's
// periods at the place where the title track starts, is explained sample for sample as
// startup.wav from its beginning at the slot's volume, for a stretch long enough to rule out
// any other start, place or gain. Later a mixer thread that ran late on a busy machine may drop
// a few milliseconds; from there on the track is followed window by window.
TEST_F(ServerGame, TitleTrackPlaysThroughTheServer) {
    Heard heard = record("title", 4.0, [&](const MonitorRecording&) { launch(); });
    ASSERT_TRUE(heard.loaded());
    double first = heard.firstSound(0.0);
    ASSERT_GT(first, 0.0) << "the recording did not begin before the title track";
    Place place = titleAt(heard, first + 0.1, "the title track");
    const long start = std::lround((first + 0.1) * SoundServer::rate) -
                       std::lround(place.offset * SoundServer::rate);
    SoundCapture capture(recordingPath("title"), mixPeriod, std::max(start, 0L));
    ASSERT_TRUE(capture.addSound("startup", Heard::soundFile("startup"), true));
    bool whole = capture.explain();
    ASSERT_FALSE(capture.pieces().empty()) << capture.describe();
    const SoundCapture::Piece& title = capture.pieces().front();
    EXPECT_NEAR(title.offset, 0.0, 1e-3) << capture.describe();
    EXPECT_NEAR(title.gain, 0.5, 0.01) << capture.describe();
    EXPECT_GE((whole ? heard.length() : capture.unexplainedAt()) - title.from, exactStretch)
        << capture.describe();
    double followed = title.from + exactStretch;
    expectTitleGoesOnFrom(heard, followed, {heard.wall(followed), exactStretch}, "the title track");
    EXPECT_EQ(errors(), "") << "the game did not play through the server";
}

TEST_F(ServerGame, MusicComesBackWhereSoundTimeIsAfterTheServerReturns) {
    launch();
    Heard before = record("before", 3.0);
    ASSERT_TRUE(before.loaded());
    Place known = titleAt(before, before.length() - 1.0, "before the loss");

    server.stop();
    ASSERT_TRUE(waitUntil([&] { return errors() == lossLine; }, 10s))
        << "not the one line about the lost device: " << errors();
    EXPECT_FALSE(game->waitForExit(0ms)) << "the game ended without its server";

    expectTitleComesWithTheServer(known);
    EXPECT_EQ(errors(), lossLine);
}

// On the high-score screen the title track is paused: a new server brings back only the
// high-score track, and the title track later goes on from where it was paused.
TEST_F(ServerGame, PausedTrackKeepsItsPlaceThroughANewServer) {
    launch();
    Screenshot title("");
    ASSERT_TRUE(waitForScreen(gameWindow, (tree.root() / "title.png").string(), titleScreenShown,
                              20s, title))
        << "the title screen did not show";
    glm::ivec2 button = title.toPixel(0.0f, -1.0f);
    Heard before = record("before", 3.0, [&](const MonitorRecording& recording) {
        hearMore(recording, 1.0);
        gameWindow.click(button.x, button.y);
    });
    ASSERT_TRUE(before.loaded());
    Place titleKnown = titleAt(before, 0.0, "the title before the click");
    Place tableKnown = trackAt(before, before.length() - 1.0, "highScores", "the table track");
    // The table track starts from its beginning where the title track stops.
    Clock::time_point switched =
        tableKnown.when - std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<double>(tableKnown.offset));
    const double titlePaused = titleKnown.offset + secondsSince(titleKnown.when, switched);

    server.stop();
    ASSERT_TRUE(waitUntil([&] { return errors() == lossLine; }, 10s)) << errors();
    std::unique_ptr<MonitorRecording> recording;
    ASSERT_TRUE(server.start(
        [&] { recording = std::make_unique<MonitorRecording>(server, recordingPath("after")); }));
    ASSERT_TRUE(gameHeard(*recording)) << "the game did not come back to the server";
    hearMore(*recording, 2.0);
    gameWindow.key("space");
    Clock::time_point released = Clock::now();
    hearMore(*recording, 2.0);
    recording->stop();
    Heard after(recording->path(), Clock::now());
    ASSERT_TRUE(after.loaded());
    double first = after.firstSound(0.0);
    ASSERT_GE(first, 0.0) << "no sound after the server came back";
    EXPECT_LE(after.fadeInResidual("highScores", 0.5, first, exactStretch), sameSample)
        << "the table track at 0.5 is not all that comes back";
    expectTrackGoesOn(after, first + 0.1, after.at(released) - 0.2, "highScores", tableKnown,
                      "the table track alone on the new server");
    double back = after.at(released) + 0.3;
    expectTitleGoesOnFrom(after, back, {after.wall(back), titlePaused + 0.3},
                          "the title track after the key");
    EXPECT_EQ(errors(), lossLine);
}

TEST_F(ServerGame, MuteSilencesAndTheTitleTrackGoesOnWhereSoundTimeIs) {
    launch();
    Clock::time_point muted, unmuted;
    Heard heard = record("mute", 3.0, [&](const MonitorRecording& recording) {
        hearMore(recording, 3.0);
        muted = pressM();
        hearMore(recording, 2.0);
        unmuted = pressM();
    });
    ASSERT_TRUE(heard.loaded());
    Place known = titleAt(heard, heard.at(muted) - 1.0, "before M");
    EXPECT_LE(heard.peak(heard.at(muted) + 0.2, heard.at(unmuted)), silence)
        << "not silent from 0.2 s after M until M again";
    double first = heard.firstSound(heard.at(unmuted));
    ASSERT_GE(first, 0.0) << "no sound after M again";
    EXPECT_LE(first, heard.at(unmuted) + 0.2);
    expectTitleGoesOnFrom(heard, first + 0.1, known, "after M again");
    EXPECT_EQ(errors(), "");
}

// A new server finds the game still muted; M then brings the title track back where sound time
// has reached.
TEST_F(ServerGame, MuteLastsThroughANewServer) {
    launch();
    Heard before = record("before", 2.0);
    Place known = titleAt(before, before.length() - 1.0, "before M");
    pressM();
    server.stop();
    ASSERT_TRUE(waitUntil([&] { return errors() == lossLine; }, 10s)) << errors();
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(gameStreamCame()) << "the game did not come back to the server";
    Clock::time_point unmuted;
    Heard after = record("after", 2.0, [&](const MonitorRecording& recording) {
        hearMore(recording, 3.0);
        unmuted = pressM();
    });
    ASSERT_TRUE(after.loaded());
    EXPECT_LE(after.peak(0.0, after.at(unmuted)), silence) << "sound while muted";
    double first = after.firstSound(after.at(unmuted));
    ASSERT_GE(first, 0.0) << "no sound after M again";
    EXPECT_LE(first, after.at(unmuted) + 0.2);
    expectTitleGoesOnFrom(after, first + 0.1, known, "after M again on the new server");
}

// A game started before its sound server says once that it has no device, looks on, and plays
// the title track where sound time has got to as soon as the server comes.
TEST_F(ServerGame, GameStartedBeforeTheServerPlaysTheMusicWhenItComes) {
    server.stop();
    launch();
    ASSERT_TRUE(gameWindow.found());
    ASSERT_TRUE(waitUntil([&] { return errors() == noDeviceLine; }, 10s))
        << "not the one line about the missing device: " << errors();

    // The title track began with the first frame, somewhere between the launch and the moment
    // the window was seen.
    const Clock::duration between = windowFound - launched;
    const double spread = std::chrono::duration<double>(between).count() / 2.0;
    expectTitleComesWithTheServer({launched + between / 2, 0.0, spread});
    EXPECT_EQ(errors(), noDeviceLine);
}

// A listener that takes connections and never answers, put on the socket of a server that has
// gone: every new try at a device hangs, and the frames go on meanwhile.
TEST_F(ServerGame, FramesGoOnWhileANewServerHangs) {
    launch();
    ASSERT_TRUE(gameWindow.found());
    server.stop();
    SoundListener listener(server.folder() / "native");
    ASSERT_TRUE(listener.isListening());
    ASSERT_TRUE(waitUntil([&] { return errors() == lossLine; }, 10s)) << errors();
    expectFramesGoOn("with a hanging server");
    expectQuickExit();
    EXPECT_EQ(errors(), lossLine);
}

TEST_F(ServerGame, StartsAtOnceAgainstAServerThatNeverAnswers) {
    server.stop();
    SoundListener listener(server.folder() / "hanging");
    ASSERT_TRUE(listener.isListening());
    address = listener.address();
    double firstFrame = launch();
    ASSERT_TRUE(gameWindow.found());
    std::cout << "first frame " << firstFrame << " s after the start" << std::endl;
    EXPECT_LE(firstFrame, 10.0) << "start-up waited for the server";
    expectFramesGoOn("started against a hanging server");
    expectQuickExit();
}

// The player's own server halted in its tracks: the frames go on, whether or not the game notices
// the device as lost, and Escape still ends the game.
TEST_F(ServerGame, FramesGoOnWhileTheServerIsHalted) {
    launch();
    ASSERT_TRUE(gameWindow.found());
    server.freeze();
    expectFramesGoOn("with the server halted");
    expectFramesGoOn("with the server halted 5 s");
    expectQuickExit();
    server.thaw();
}

// Escape while the server that holds the game's device is halted: the device cannot close, and
// the thread closing it waits inside OpenAL and libpulse. The server answers again at another
// moment of the game's end each time, so that such a thread goes on inside those libraries while
// the process ends: exit handlers run under it would abort the game or hang it. The game ends
// by itself with status 0 every time.
TEST_F(ServerGame, EscapeEndsTheGameCleanlyWhileTheServerHangs) {
    constexpr int exits = 20;
    constexpr auto answerStep = 40ms;
    double longest = 0.0;
    for (int exit = 0; exit < exits; exit++) {
        SCOPED_TRACE("exit " + std::to_string(exit + 1));
        launch();
        ASSERT_TRUE(gameWindow.found());
        ASSERT_TRUE(gameStreamCame()) << "the game did not play to the server: " << errors();
        server.freeze();
        gameWindow.keyDown("Escape");
        Clock::time_point pressed = Clock::now();
        std::thread answer([&] {
            std::this_thread::sleep_until(pressed + exit * answerStep);
            server.thaw();
        });
        bool ended = game->waitForExit(10s);
        double took = secondsSince(pressed, Clock::now());
        answer.join();
        gameWindow.keyUp("Escape");
        gameWindow = GameWindow();
        ASSERT_TRUE(ended) << "still running 10 s after Escape";
        ASSERT_EQ(game->exitStatus(), 0) << "ended by a signal or with a failure: " << errors();
        EXPECT_EQ(errors(), "");
        longest = std::max(longest, took);
    }
    std::cout << exits << " exits, the longest " << longest << " s after Escape" << std::endl;
}

} // namespace
