#include "gameprocess.h"
#include "gamescreens.h"
#include "gamewindow.h"
#include "scratchtree.h"
#include "screenshot.h"
#include "soundcapture.h"
#include "virtualscreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const char* const fpsTitle = "^Vantrel - \\(FPS: [0-9]+\\)$";

// Screenshots and the sound are kept in the build folder, named after the step, for a person
// to look at and listen to.
fs::path keptPath(const std::string& step, const std::string& extension) {
    fs::path dir = fs::current_path() / "e2e-screens";
    fs::create_directories(dir);
    return dir / (step + extension);
}

// The mixer's update period: the game's play and pause requests reach the output on its
// boundaries.
constexpr long mixPeriod = 1024;

// The game's sound goes to OpenAL Soft's wave writer for this run only: mono float samples at
// the rate of the sound files, no limiter, no reverb and no volume change, whatever a user's
// own config says, so every sound is an exact scaled copy in the file.
std::string waveWriterConfig(const fs::path& capture) {
    std::ostringstream text;
    text << "[general]\ndrivers = wave\nchannels = mono\nfrequency = 22050\n"
         << "sample-type = float32\nperiod_size = " << mixPeriod << "\n"
         << "output-limiter = false\nvolume-adjust = 0\ndefault-reverb = None\n"
         << "[wave]\nfile = " << capture.string() << "\nbformat = false\n";
    return text.str();
}

// A span of the run in seconds since the game was started: something happened between them.
struct Moment {
    double from = 0.0;
    double to = 0.0;
};

// When each step of the run happened, for comparing with the sound.
struct Timeline {
    double soundStart = -1.0; // the capture's first sample, at the latest
    double titleSeen = 0.0;
    Moment startClick;
    std::vector<Moment> hits;
    Moment nameEntry;
    Moment tableClick;
    Moment keyRelease;
};

struct GameSound {
    const char* name;
    bool looping;
};

// The files of the sound bank, slot by slot.
const GameSound gameSounds[] = {
    {"exp (1)", false},   {"exp (2)", false},       {"exp (3)", false}, {"exp (4)", false},
    {"thrust", false},    {"startup", true},        {"gameplay", true}, {"highScores", true},
    {"loseScreen", true}, {"betweenPlanets", true},
};

// A request reaches the capture up to a mixer period before the time it maps to (the capture
// starts a little before its file is seen) and later by a frame or a stall of the game. The wave
// writer keeps time by itself, so on a busy machine its clock drifts from the wall clock too.
constexpr double slack = 1.5;
// Pieces of the capture end and begin on the sample; a pause and a play of the same frame may
// fall one mixer period apart.
constexpr double sameTime = 0.05;

bool near(double a, double b, double within) {
    return std::fabs(a - b) <= within;
}

bool isExplosion(const SoundCapture::Piece& piece) {
    return piece.name.rfind("exp", 0) == 0;
}

// A life is lost between the last screenshot that still shows it and the first that does not;
// counting starts at the first screenshot with all three.
std::vector<Moment> livesLost(const std::vector<std::pair<int, Moment>>& shots) {
    std::vector<Moment> lost;
    int lives = 3;
    bool playing = false;
    Moment previous;
    for (const auto& [shown, taken] : shots) {
        playing = playing || shown == 3;
        for (; playing && shown < lives; lives--)
            lost.push_back({previous.from, taken.to});
        previous = taken;
    }
    return lost;
}

// Seconds to the millisecond, for messages.
std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.3f s", value);
    return text;
}

std::string describe(Moment m) {
    return seconds(m.from) + " to " + seconds(m.to);
}

std::string describe(const Timeline& t) {
    std::ostringstream text;
    auto moment = [&](const char* what, Moment m) {
        text << "  " << what << ": " << describe(m) << "\n";
    };
    text << "  title seen: " << seconds(t.titleSeen) << "\n";
    moment("click on start", t.startClick);
    for (const Moment& hit : t.hits)
        moment("life lost", hit);
    moment("name entered", t.nameEntry);
    moment("click on high scores", t.tableClick);
    moment("key released", t.keyRelease);
    return text.str();
}

using ShotWatch = std::function<void(const Screenshot&, Moment taken)>;

class WholeGame : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(screen.ready()) << "Xvfb did not start"; }

    // Takes screenshots until `seen` holds for one, or the time runs out; `watch` sees each
    // with the span in which it was taken.
    Screenshot waitForScreen(const std::string& step, bool (*seen)(const Screenshot&),
                             std::chrono::seconds timeout, const ShotWatch& watch = nullptr) {
        std::string path = keptPath(step, ".png").string();
        Screenshot last(path);
        waitUntil(
            [&] {
                Moment taken{clock(), 0.0};
                if (!window.screenshot(path))
                    return false;
                taken.to = clock();
                last = Screenshot(path);
                if (last.loaded() && watch)
                    watch(last, taken);
                return last.loaded() && seen(last);
            },
            timeout);
        return last;
    }

    double clock() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - launched).count();
    }

    // Runs an action and notes when it ran.
    Moment timed(const std::function<void()>& action) {
        Moment moment{clock(), 0.0};
        action();
        moment.to = clock();
        return moment;
    }

    void clickAt(const Screenshot& shot, float guiX, float guiY) {
        glm::ivec2 p = shot.toPixel(guiX, guiY);
        window.click(p.x, p.y);
    }

    // The capture against the steps of the run: the track of each screen from the moment it
    // came, from its start or from where it was paused, at its slot's volume, and an explosion
    // at each wall hit.
    void expectSoundFollowsSteps(const SoundCapture& capture) {
        std::vector<std::string> names;
        std::vector<SoundCapture::Piece> music;
        for (const SoundCapture::Piece& piece : capture.pieces()) {
            if (!isExplosion(piece)) {
                music.push_back(piece);
                names.push_back(piece.name);
            }
        }
        const std::string heard = heardIn(capture);
        const std::vector<std::string> expected = {"startup", "gameplay",   "loseScreen",
                                                   "startup", "highScores", "startup"};
        ASSERT_EQ(names, expected) << "step 7: the music does not follow the screens; " << heard;
        const SoundCapture::Piece &title = music[0], &play = music[1], &over = music[2];
        EXPECT_TRUE(fresh(title, 0.5) && capture.pieces().front().name == "startup" &&
                    wall(title.from) <= timeline.titleSeen + slack)
            << "step 1: the title track (startup.wav at 0.5) is not the first sound by the time "
               "the title is shown at "
            << seconds(timeline.titleSeen) << "; " << heard;
        EXPECT_TRUE(fresh(play, 0.4) && within(play.from, timeline.startClick) &&
                    near(title.to, play.from, sameTime))
            << "step 2: the play track (gameplay.wav at 0.4) did not take over from the title "
               "track at the click on start, "
            << describe(timeline.startClick) << "; " << heard;
        expectExplosionsAtHits(capture, play, heard);
        ASSERT_FALSE(timeline.hits.empty());
        EXPECT_TRUE(fresh(over, 0.5) && within(over.from, timeline.hits.back()) &&
                    near(play.to, over.from, sameTime))
            << "step 3: the game-over track (loseScreen.wav at 0.5) did not take over from the "
               "play track at the last hit, "
            << describe(timeline.hits.back()) << "; " << heard;
        expectTitleAgain(capture, music, heard);
    }

    // A wall hit plays a random explosion slot unless that slot is still playing, so a hit may
    // go without a new explosion only while an earlier one sounds.
    void expectExplosionsAtHits(const SoundCapture& capture, const SoundCapture::Piece& play,
                                const std::string& heard) {
        std::string hits;
        for (const Moment& hit : timeline.hits)
            hits += " " + describe(hit) + ";";
        EXPECT_EQ(timeline.hits.size(), 3u) << "step 3: lives lost at" << hits;
        std::vector<SoundCapture::Piece> blasts;
        for (const SoundCapture::Piece& piece : capture.pieces())
            if (isExplosion(piece))
                blasts.push_back(piece);
        EXPECT_GE(blasts.size(), 1u) << "step 3: no explosion; " << heard;
        EXPECT_LE(blasts.size(), timeline.hits.size())
            << "step 3: more explosions than wall hits at" << hits << "\n"
            << heard;
        for (const SoundCapture::Piece& blast : blasts) {
            bool atHit = std::any_of(timeline.hits.begin(), timeline.hits.end(),
                                     [&](const Moment& hit) { return within(blast.from, hit); });
            EXPECT_TRUE(atHit && fresh(blast, 1.0) && blast.from >= play.from &&
                        blast.from <= play.to)
                << "step 3: " << blast.name << ".wav at " << seconds(wall(blast.from))
                << " is not a whole explosion at a wall hit; hits at" << hits << "\n"
                << heard;
        }
        for (const Moment& hit : timeline.hits) {
            bool sounds = std::any_of(blasts.begin(), blasts.end(), [&](const auto& blast) {
                return wall(blast.from) <= hit.to + slack && wall(blast.to) >= hit.from - slack;
            });
            EXPECT_TRUE(sounds) << "step 3: no explosion at the wall hit between " << describe(hit)
                                << "; " << heard;
        }
    }

    // After the game-over screen and after the table the title track goes on where it stopped.
    void expectTitleAgain(const SoundCapture& capture,
                          const std::vector<SoundCapture::Piece>& music, const std::string& heard) {
        const SoundCapture::Piece &title = music[0], &over = music[2], &titleAgain = music[3],
                                  &table = music[4], &titleLast = music[5];
        EXPECT_TRUE(resumes(capture, titleAgain, title) &&
                    within(titleAgain.from, timeline.nameEntry) &&
                    near(over.to, titleAgain.from, sameTime))
            << "step 4: the title track did not go on from where it stopped after Enter; " << heard;
        EXPECT_TRUE(fresh(table, 0.5) && within(table.from, timeline.tableClick) &&
                    near(titleAgain.to, table.from, sameTime))
            << "step 5: the high-score track (highScores.wav at 0.5) did not start at the "
               "click; "
            << heard;
        EXPECT_TRUE(resumes(capture, titleLast, titleAgain) &&
                    within(titleLast.from, timeline.keyRelease) &&
                    near(table.to, titleLast.from, sameTime))
            << "step 5: the title track did not go on after the key release; " << heard;
    }

    std::string heardIn(const SoundCapture& capture) const {
        std::ostringstream text;
        text << "heard, in seconds from " << seconds(timeline.soundStart) << " of the run:\n"
             << capture.describe();
        return text.str();
    }

    // Seconds of the run at a time of the capture.
    double wall(double captureTime) const { return timeline.soundStart + captureTime; }

    bool within(double captureTime, Moment moment) const {
        double at = wall(captureTime);
        return at >= moment.from - slack && at <= moment.to + slack;
    }

    // The piece plays its file from the start, at the slot's volume.
    static bool fresh(const SoundCapture::Piece& piece, double volume) {
        return near(piece.offset, 0.0, 1e-3) && near(piece.gain, volume, 0.01);
    }

    // The piece goes on where the earlier piece of the same file stopped.
    static bool resumes(const SoundCapture& capture, const SoundCapture::Piece& piece,
                        const SoundCapture::Piece& earlier) {
        double position =
            std::fmod(earlier.offset + earlier.to - earlier.from, capture.lengthOf(piece.name));
        return near(piece.offset, position, 1e-3) && near(piece.gain, earlier.gain, 1e-3);
    }

    VirtualScreen screen{1920, 1080};
    ScratchTree tree;
    GameWindow window;
    std::chrono::steady_clock::time_point launched;
    Timeline timeline;
};

bool titleShown(const Screenshot& s) {
    // Both buttons carry drawn pixels over most of their area.
    return s.count({0, 0}, {4, 1}, isLit) > 0.3 * s.width / 5 * s.height / 10 &&
           s.count({0, -1}, {6, 0.8f}, isLit) > 0.2 * s.width * 3 / 10 * s.height * 0.8 / 10;
}

bool heartsShown(const Screenshot& s) {
    return heartCount(s) == 3;
}

bool gameOverShown(const Screenshot& s) {
    auto green = [](glm::ivec3 c) { return c.g > 150 && c.r < 150; };
    return s.count({0, 4}, {7, 0.65f}, green) > 100 &&
           s.count({-5, 2.5f}, {5.2f, 0.4f}, isRed) > 50;
}

bool tableShown(const Screenshot& s) {
    return s.count({0, 4}, {7, 0.65f}, isLit) > 100 &&
           s.count({-5, 2.5f}, {5.2f, 0.4f}, isWhite) > 50 &&
           s.count({5, -2.45f}, {5.2f, 0.4f}, isWhite) > 50;
}

// White pixels under each of the 13 glyphs of a left-column table row.
std::vector<int> rowInk(const Screenshot& s, float guiY) {
    std::vector<int> ink;
    for (int k = 1; k <= 13; k++)
        ink.push_back(s.count({-7.6f + 0.4f * k, guiY}, {0.4f, 0.4f}, isWhite));
    return ink;
}

// Glyph by glyph, two rows show the same characters (up to rasterising at another height).
bool sameRow(const std::vector<int>& a, const std::vector<int>& b) {
    for (size_t k = 0; k < a.size(); k++)
        if (std::abs(a[k] - b[k]) > 5 + std::max(a[k], b[k]) / 8)
            return false;
    return true;
}

} // namespace

TEST_F(WholeGame, TitlePlayGameOverNameTableAndQuit) {
    const fs::path capturePath = tree.root() / "capture.wav";
    const fs::path config = tree.root() / "alsoft.conf";
    ScratchTree::writeFile(config, waveWriterConfig(capturePath));
    launched = std::chrono::steady_clock::now();
    // The engine opens the default device as on a player's machine; only this run's config
    // chooses it.
    GameProcess game(tree.runDir(), {{"ALSOFT_CONF", config.c_str()},
                                     {"ALSOFT_DRIVERS", nullptr},
                                     {"ALSOFT_DEFAULT_REVERB", nullptr},
                                     {"VANTREL_AUDIO", nullptr}});
    // The writer makes its file when the device opens and writes from the start of playback.
    if (waitUntil([&] { return fs::exists(capturePath); }, 30s))
        timeline.soundStart = clock();
    window = GameWindow::find(game.pid(), fpsTitle, 30000);
    ASSERT_TRUE(window.found()) << "step 1: no window titled with the frame rate\n"
                                << game.standardOutput() << game.standardError();

    Screenshot title = waitForScreen("1-title", titleShown, 30s);
    ASSERT_TRUE(titleShown(title)) << "step 1: the title buttons are not drawn";
    timeline.titleSeen = clock();

    std::vector<std::pair<int, Moment>> lifeShots;
    ShotWatch countLives = [&](const Screenshot& shot, Moment taken) {
        lifeShots.push_back({gameOverShown(shot) ? 0 : heartCount(shot), taken});
    };
    timeline.startClick = timed([&] { clickAt(title, 0.0f, 0.0f); });
    Screenshot play = waitForScreen("2-play", heartsShown, 30s, countLives);
    ASSERT_TRUE(heartsShown(play)) << "step 2: no three hearts after clicking start";

    Screenshot over = waitForScreen("3-game-over", gameOverShown, 120s, countLives);
    ASSERT_TRUE(gameOverShown(over)) << "step 3: no game-over table with a red new row";
    timeline.hits = livesLost(lifeShots);

    timeline.nameEntry = timed([&] {
        window.key("j e t");
        window.key("Return");
    });
    Screenshot back = waitForScreen("4-title-again", titleShown, 30s);
    ASSERT_TRUE(titleShown(back)) << "step 4: the title screen did not come back after Enter";
    std::string scores = ScratchTree::readFile(tree.assets() / "scores.txt");
    EXPECT_TRUE(std::regex_match(scores, std::regex("JET -?[0-9]+(AAA 0){19}"))) << scores;

    timeline.tableClick = timed([&] { clickAt(back, 0.0f, -1.0f); });
    Screenshot table = waitForScreen("5-high-scores", tableShown, 30s);
    ASSERT_TRUE(tableShown(table)) << "step 5: the high-score table is not shown";
    EXPECT_TRUE(sameRow(rowInk(table, 1.95f), rowInk(table, 1.4f)))
        << "step 5: default rows differ";
    EXPECT_FALSE(sameRow(rowInk(table, 2.5f), rowInk(table, 1.95f))) << "step 5: no JET row on top";
    timeline.keyRelease = timed([&] { window.key("space"); });
    Screenshot home = waitForScreen("5-title-after-table", titleShown, 30s);
    ASSERT_TRUE(titleShown(home)) << "step 5: a key release did not return to the title";

    window.key("Escape");
    ASSERT_TRUE(game.waitForExit(30s)) << "step 6: still running after Escape";
    EXPECT_EQ(game.exitStatus(), 0);
    std::string out = game.standardOutput() + game.standardError();
    std::smatch deleted;
    std::vector<int> ids;
    std::regex line("Deleted shader: ([0-9]+)\n");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator();
         ++it)
        ids.push_back(std::stoi((*it)[1]));
    ASSERT_EQ(ids.size(), 3u) << out;
    // Made in the order quad, text, rectangle; deleted in the order quad, rectangle, text.
    EXPECT_LT(ids[0], ids[2]);
    EXPECT_LT(ids[2], ids[1]);
    for (const char* bad : {"[OpenGL error]", "Warning: uniform", "Did not find file at"})
        EXPECT_EQ(out.find(bad), std::string::npos) << bad << "\n" << out;

    // Step 7: the sound of the whole run, read once the writer has closed its file.
    ASSERT_GE(timeline.soundStart, 0.0) << "step 7: the engine opened no wave writer\n" << out;
    EXPECT_EQ(out.find("No sound device found"), std::string::npos)
        << "step 7: the engine fell back to its silent output";
    const fs::path kept = keptPath("7-sound", ".wav");
    fs::copy_file(capturePath, kept, fs::copy_options::overwrite_existing);
    SoundCapture capture(kept, mixPeriod);
    ASSERT_TRUE(capture.loaded()) << "step 7: cannot read the captured sound " << kept;
    for (const GameSound& sound : gameSounds) {
        fs::path file = tree.assets() / "soundFX" / (std::string(sound.name) + ".wav");
        ASSERT_TRUE(capture.addSound(sound.name, file, sound.looping))
            << "step 7: " << file << " is unreadable or not at the capture's rate";
    }
    if (!capture.explain()) {
        double at = capture.unexplainedAt();
        SoundCapture::Likeness likest = capture.closest(at, 0.2);
        FAIL() << "step 7: the sound at " << seconds(wall(at))
               << " of the run is no mix of the game's "
               << "files; most like " << likest.name << ".wav at " << likest.offset
               << " s (correlation " << likest.correlation << "); " << heardIn(capture);
    }
    std::cout << "Steps, in seconds of the run:\n" << describe(timeline) << heardIn(capture);
    expectSoundFollowsSteps(capture);
}

namespace {

// "PAUSED" in the middle of the screen and "P TO PLAY" under it.
bool pauseShown(const Screenshot& s) {
    return s.count({0, 0}, {6, 1}, isWhite) > 0.05 * s.width * 6 / 20 * s.height / 10 &&
           s.count({0, -1}, {3.6f, 0.4f}, isWhite) >
               0.02 * s.width * 3.6 / 20 * s.height * 0.4 / 10;
}

bool pausedWithThreeHearts(const Screenshot& s) {
    return heartsShown(s) && pauseShown(s);
}

bool samePicture(const Screenshot& a, const Screenshot& b) {
    if (a.width != b.width || a.height != b.height)
        return false;
    for (int y = 0; y < a.height; y++)
        for (int x = 0; x < a.width; x++)
            if (a.at(x, y) != b.at(x, y))
                return false;
    return true;
}

} // namespace

TEST_F(WholeGame, PausedRightAfterStartOrByLosingTheFocusTheGameWaitsForP) {
    launched = std::chrono::steady_clock::now();
    GameProcess game(tree.runDir(), {{"VANTREL_AUDIO", "silent"}});
    window = GameWindow::find(game.pid(), fpsTitle, 30000);
    ASSERT_TRUE(window.found()) << "no window titled with the frame rate\n"
                                << game.standardOutput() << game.standardError();
    Screenshot title = waitForScreen("pause-1-title", titleShown, 30s);
    ASSERT_TRUE(titleShown(title)) << "the title buttons are not drawn";

    clickAt(title, 0.0f, 0.0f);
    // Typing moves the pointer into the window's corner; the game reads the pointer's position
    // when it handles the release, so the key waits until the click has been taken.
    auto titleGone = [](const Screenshot& s) { return !titleShown(s); };
    ASSERT_TRUE(titleGone(waitForScreen("pause-2-started", titleGone, 30s)))
        << "the click on start was not taken";
    window.key("p");
    Screenshot first = waitForScreen("pause-3-paused", pausedWithThreeHearts, 30s);
    ASSERT_TRUE(pausedWithThreeHearts(first)) << "no PAUSED over the game with three hearts";

    // Five seconds in which the ship would have reached the walls: the picture stands still.
    const double pausedAt = clock();
    int shots = 0;
    Screenshot last = first;
    while (clock() < pausedAt + 5.0) {
        const std::string path = keptPath("pause-4-still-paused", ".png").string();
        ASSERT_TRUE(window.screenshot(path));
        last = Screenshot(path);
        ASSERT_TRUE(pausedWithThreeHearts(last)) << "after " << seconds(clock() - pausedAt);
        shots++;
    }
    EXPECT_GE(shots, 2);
    EXPECT_TRUE(samePicture(first, last)) << "the paused game moved";

    window.key("p");
    auto playingOn = [](const Screenshot& s) { return heartCount(s) > 0 && !pauseShown(s); };
    ASSERT_TRUE(playingOn(waitForScreen("pause-5-playing", playingOn, 30s)))
        << "PAUSED still shown after the second P";

    GameWindow::takeFocusAway();
    Screenshot away = waitForScreen("pause-6-focus-lost", pauseShown, 30s);
    ASSERT_TRUE(pauseShown(away)) << "losing the focus did not pause the game";
    window.focus();
    const double focusedAt = clock();
    while (clock() < focusedAt + 2.0) {
        Screenshot back = waitForScreen("pause-7-focus-back", pauseShown, 1s);
        ASSERT_TRUE(pauseShown(back)) << "the focus coming back resumed the game";
    }

    window.key("p");
    Screenshot over = waitForScreen("pause-8-game-over", gameOverShown, 120s);
    ASSERT_TRUE(gameOverShown(over)) << "no game over after playing on";

    window.key("Escape");
    ASSERT_TRUE(game.waitForExit(30s)) << "still running after Escape";
    EXPECT_EQ(game.exitStatus(), 0);
}
