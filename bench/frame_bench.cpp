// Frames of every screen of the real shell, in one process: the whole frame (update, render and
// swap, with the GL work finished) and the update phase alone, each against a frame that only
// swaps, clears and polls, and against the least-work drawing of the same picture, timed
// interleaved with the game's frames and checked pixel for pixel. Then the memory the game
// holds after one and after 100 cleared mazes, and every frame of one whole game played at the
// refresh rate.

#include "framedifference.h"
#include "processmemory.h"
#include "referencedrawlist.h"
#include "referencerenderer.h"

#include "app/deferredstartup.h"
#include "app/framepacer.h"
#include "app/globals.h"
#include "app/registry.h"
#include "app/screen.h"
#include "app/source.h"
#include "platform/gamefolder.h"
#include "render/button.h"
#include "render/guiimage.h"
#include "scenes/betweenplanets.h"
#include "scenes/gameplaymenu.h"
#include "scenes/highscores.h"
#include "scenes/losescreen.h"
#include "scenes/scorerows.h"
#include "scenes/startupmenu.h"
#include "text/text.h"
#include "world/hexcorner.h"
#include "world/maze.h"
#include "world/mazecell.h"
#include "world/resourceblock.h"
#include "world/ship.h"
#include "world/tprism.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int warmUpFrames = 30;
constexpr int timedFrames = 300;
constexpr int mazesToClear = 100;
constexpr int drawnTransitionFrames = 10;
constexpr int frameWidth = 1920;
constexpr int frameHeight = 1080;
// Rounding may differ by this much in a channel between the game's drawing and the reference's.
constexpr int allowedChannelDifference = 1;
// The width the high-score scene fills its rows to.
constexpr int highScoresRowWidth = 13;

std::time_t fixedSecond() {
    return 1700000000;
}

double cpuMilliseconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double processCpuMilliseconds() {
    return cpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
}

double threadCpuMilliseconds() {
    return cpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
}

// Wall-clock time, the CPU time of the whole process (the game's thread and the driver's
// rasteriser threads), which a busy machine stretches far less than the wall clock, and the CPU
// time of the game's thread alone (its own work and the driver's work for its GL calls).
class Stopwatch {
  public:
    Stopwatch()
        : wallStart(Clock::now()), cpuStart(processCpuMilliseconds()),
          threadStart(threadCpuMilliseconds()) {}
    double wallMilliseconds() const {
        return std::chrono::duration<double, std::milli>(Clock::now() - wallStart).count();
    }
    double cpuMilliseconds() const { return processCpuMilliseconds() - cpuStart; }
    double threadMilliseconds() const { return threadCpuMilliseconds() - threadStart; }

  private:
    Clock::time_point wallStart;
    double cpuStart;
    double threadStart;
};

struct Samples {
    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> thread;

    // Stops the watch; returns the wall time in seconds.
    double add(const Stopwatch& watch) {
        const double threadMs = watch.threadMilliseconds();
        const double cpuMs = watch.cpuMilliseconds();
        const double wallMs = watch.wallMilliseconds();
        wall.push_back(wallMs);
        cpu.push_back(cpuMs);
        thread.push_back(threadMs);
        return wallMs / 1000.0;
    }
};

// Nearest-rank percentile.
double percentile(std::vector<double> samples, double fraction) {
    if (samples.empty())
        return 0.0;
    std::sort(samples.begin(), samples.end());
    const double rank = std::ceil(fraction * static_cast<double>(samples.size()));
    const size_t index = static_cast<size_t>(std::max(rank, 1.0)) - 1;
    return samples[std::min(index, samples.size() - 1)];
}

// A new folder of its own under the temporary one (Windows has no mkdtemp); empty if none could be
// made.
fs::path makeScratchFolder() {
    std::mt19937_64 random(std::random_device{}());
    for (int tries = 0; tries < 100; tries++) {
        std::ostringstream name;
        name << "vantrel-bench-" << std::hex << random();
        const fs::path folder = fs::temp_directory_path() / name.str();
        std::error_code error;
        if (fs::create_directory(folder, error))
            return folder;
    }
    return {};
}

// The game's sound engine on its silent output. Windows' C runtime has no setenv.
void chooseSilentSound() {
#ifdef _WIN32
    _putenv_s("VANTREL_AUDIO", "silent");
#else
    setenv("VANTREL_AUDIO", "silent", 1);
#endif
}

// The frames are timed and compared at one size. Where the window system gives the maximised
// window less (Windows keeps a caption out of it), the window is made the frame's size, without
// a frame of its own. Gives the framebuffer's size as it then is.
void holdFrameSize(int& width, int& height) {
    glfwGetFramebufferSize(window, &width, &height);
    if (width == frameWidth && height == frameHeight)
        return;
    glfwRestoreWindow(window);
    glfwSetWindowAttrib(window, GLFW_DECORATED, GLFW_FALSE);
    glfwSetWindowMonitor(window, nullptr, 0, 0, frameWidth, frameHeight, GLFW_DONT_CARE);
    const auto giveUp = Clock::now() + std::chrono::seconds(5);
    while ((width != frameWidth || height != frameHeight) && Clock::now() < giveUp) {
        glfwWaitEventsTimeout(0.05);
        glfwGetFramebufferSize(window, &width, &height);
    }
}

// A throw-away copy of shaders/ and assets/ with a full high-score table of its own, entered
// from its run/ folder so that "../shaders/" and "../assets/" resolve and the player's files are
// never touched.
class ScratchGame {
  public:
    ScratchGame() {
        root = makeScratchFolder();
        if (root.empty())
            return;
        const fs::path source = VANTREL_SOURCE_DIR;
        fs::copy(source / "shaders", root / "shaders", fs::copy_options::recursive);
        fs::copy(source / "assets", root / "assets", fs::copy_options::recursive);
        writeFullTable(root / "assets" / "scores.txt");
        fs::create_directories(root / "run");
        fs::current_path(root / "run");
        ready = true;
    }
    ~ScratchGame() {
        std::error_code error;
        fs::current_path(root.parent_path(), error);
        fs::remove_all(root, error);
    }
    ScratchGame(const ScratchGame&) = delete;
    ScratchGame& operator=(const ScratchGame&) = delete;

    bool ready = false;

  private:
    // Twenty records with nine-digit scores, so every row of the table is drawn at full width.
    static void writeFullTable(const fs::path& path) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (int i = 0; i < 20; i++)
            out << static_cast<char>('A' + i) << "CE " << 900000000 - 10000000 * i;
    }

    fs::path root;
};

unsigned int frameIndex = 0;
std::ostringstream titleStream;

// One frame of the game loop with its GL work finished.
void gameFrame() {
    runFrame(frameIndex++, titleStream, nullptr);
    glFinish();
}

// The loop's own work: viewport, swap, clear, poll.
void startFrame() {
    glViewport(0, 0, frameWidth, frameHeight);
    glfwSwapBuffers(window);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(50.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glfwPollEvents();
}

// The loop's own work with nothing updated or drawn.
void emptyFrame() {
    startFrame();
    glFinish();
}

ReferenceRenderer* referenceRenderer = nullptr;
ReferenceDrawList* referenceList = nullptr;

// The prism classes make their meshes at their first draw, and the reference copies them.
void drawEveryPrismOnce() {
    const glm::vec3 origin(0.0f), unit(1.0f);
    HexCorner(origin, unit, 0.0f).draw(gameCamera);
    RPrism(origin, unit).draw(gameCamera);
    TPrism(origin, unit).draw(gameCamera);
}

// The loop's own work, then the current picture of the screen drawn the least-work way from
// the game's objects as they stand.
void referenceFrame(void (*gather)(ReferenceDrawList&)) {
    startFrame();
    referenceList->clear();
    gather(*referenceList);
    referenceRenderer->draw(*referenceList);
    glFinish();
}

void placeShip(glm::vec2 at) {
    Ship& ship = *playerShip;
    ship.position = glm::vec3(at, 0.0f);
    ship.previousPosition = ship.position;
    ship.velocity = PolarVector::fromXY(0.0f, 0.0f);
    ship.heading = 3.14159f;
    ship.previousHeading = ship.heading;
    ship.lives = 3;
}

// The centre of the cell, clear of pickups, with the most wall segments in the 16 cells the
// wall test visits: the ship touches nothing there, so every one of them is tested each frame.
glm::vec2 densestSpot(const Maze& maze) {
    glm::vec2 best(0.0f);
    size_t most = 0;
    for (const MazeCell* cell : maze.cells) {
        const glm::vec2 centre(cell->position);
        const bool pickupHere =
            std::any_of(maze.blocks.begin(), maze.blocks.end(),
                        [&](const ResourceBlock* block) { return block->position.x == centre.x; });
        const std::vector<MazeCell*> near = maze.cellsNear(2, 2, centre.x, centre.y);
        if (pickupHere || near.size() < 16)
            continue;
        size_t segments = 0;
        for (const MazeCell* other : near)
            segments += other->getSegments().size();
        if (segments > most) {
            most = segments;
            best = centre;
        }
    }
    return best;
}

// A screen as the game builds it, what puts it back where it is measured before each frame,
// and what its render phase shows, for the reference to draw.
struct MeasuredScreen {
    void (*enter)();
    void (*prepare)();
    void (*gather)(ReferenceDrawList&);
    const char* name;
};

void gatherPlay(ReferenceDrawList& list) {
    list.addMaze(*currentMaze, *gameCamera);
    list.addShip(*playerShip, *gameCamera);
    GUIimage heart = *static_cast<GameplayMenu*>(scenes[Screen::play])->heartImage;
    for (int life = 0; life < 3 && life < playerShip->lives; life++) {
        heart.position = glm::vec3(7.0f + static_cast<float>(life), 4.5f, heart.position.z);
        list.addImage(heart, *guiCamera);
    }
}

// The table of the two score screens: 20 rows in two columns, then the title.
void gatherScoreRows(ReferenceDrawList& list, const ScoreTable& entries, int rowWidth,
                     int highlightedRow) {
    Text row("", 0.4f, 0.4f);
    row.z = -5.0f;
    for (int i = 0; i < scoreTableSize; i++) {
        row.x = i < 10 ? -5.0f : 5.0f;
        row.y = static_cast<float>(2.5 - 0.55 * (i % 10));
        row.setText(scoreRowText(entries[i], rowWidth));
        row.color = i == highlightedRow ? glm::vec3(1.0f, 0.2f, 0.2f) : glm::vec3(1.0f);
        list.addText(row, *guiCamera);
    }
}

void gatherScoresTitle(ReferenceDrawList& list) {
    Text title("", 0.65f, 0.65f);
    title.y = 4.0f;
    title.z = -5.0f;
    title.setText("HIGH SCORES");
    title.color = glm::vec3(0.3f, 1.0f, 0.3f);
    list.addText(title, *guiCamera);
}

glm::vec2 shipStart(0.0f, -30.0f);
glm::vec2 denseSpot(0.0f);

const MeasuredScreen title{[] { setActiveScene(Screen::title); }, [] {},
                           [](ReferenceDrawList& list) {
                               const StartupMenu& menu =
                                   *static_cast<StartupMenu*>(scenes[Screen::title]);
                               list.addMaze(*menu.menuMaze, *gameCamera);
                               list.addImage(*menu.startButton, *guiCamera);
                               list.addImage(*menu.highScoresButton, *guiCamera);
                           },
                           "title"};

const MeasuredScreen firstMaze{[] {
                                   replaceScene(Screen::play, new GameplayMenu());
                                   setActiveScene(Screen::play);
                               },
                               [] { placeShip(shipStart); }, gatherPlay, "play_first_maze"};

const MeasuredScreen denseMaze{[] {
                                   replaceScene(Screen::play, new GameplayMenu());
                                   delete currentMaze;
                                   currentMaze = new Maze(20, 20, 30.0f, 0.4f);
                                   denseSpot = densestSpot(*currentMaze);
                                   setActiveScene(Screen::play);
                               },
                               [] { placeShip(denseSpot); }, gatherPlay, "play_dense_20x20"};

const MeasuredScreen transition{
    [] {
        score = 123450;
        replaceScene(Screen::transition, new BetweenPlanets());
        setActiveScene(Screen::transition);
    },
    [] {
        // Started again well before its 300th update builds the next maze.
        if (static_cast<BetweenPlanets*>(scenes[Screen::transition])->frames >= 250)
            replaceScene(Screen::transition, new BetweenPlanets());
    },
    [](ReferenceDrawList& list) {
        const BetweenPlanets& scene = *static_cast<BetweenPlanets*>(scenes[Screen::transition]);
        list.addImage(*scene.backgroundImage, *guiCamera);
        list.addText(scene.scoreText, *guiCamera);
    },
    "transition"};

// The new score lands in the middle of the full table, its name still blank.
const MeasuredScreen gameOver{
    [] {
        score = 805000000;
        replaceScene(Screen::gameOver, new LoseScreen());
        setActiveScene(Screen::gameOver);
    },
    [] {},
    [](ReferenceDrawList& list) {
        const LoseScreen& scene = *static_cast<LoseScreen*>(scenes[Screen::gameOver]);
        gatherScoreRows(list, scene.entries, scene.rowWidth, scene.newEntryIndex);
        Text label("", 0.7f, 0.7f);
        label.y = -4.0f;
        if (scene.newEntryIndex == -1) {
            label.setText("Back to Home");
            label.color = glm::vec3(0.3f, 1.0f, 0.4f);
        } else if (scene.nameComplete()) {
            label.setText("SUBMIT SCORE");
            label.color = glm::vec3(0.1f, 0.1f, 1.0f);
        } else {
            label.setText("ENTER NAME");
            label.color = glm::vec3(0.3f, 0.3f, 0.4f);
        }
        list.addText(label, *guiCamera);
        gatherScoresTitle(list);
    },
    "game_over_full_table"};

const MeasuredScreen highScores{[] {
                                    replaceScene(Screen::highScores, new HighScores());
                                    setActiveScene(Screen::highScores);
                                },
                                [] {},
                                [](ReferenceDrawList& list) {
                                    const HighScores& scene =
                                        *static_cast<HighScores*>(scenes[Screen::highScores]);
                                    gatherScoreRows(list, scene.entries, highScoresRowWidth, -1);
                                    gatherScoresTitle(list);
                                    list.addImage(*scene.backButton, *guiCamera);
                                },
                                "high_scores"};

std::vector<double> emptyFrameTimes;

// Every frame benchmark: a fixed number of frames, each timed on its own.
void timedRun(benchmark::internal::Benchmark* b) {
    b->Iterations(timedFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
}

void reportTimes(benchmark::State& state, const Samples& frames, const Samples& updates) {
    const double median = percentile(frames.wall, 0.5);
    state.counters["ms_median"] = median;
    state.counters["ms_p95"] = percentile(frames.wall, 0.95);
    state.counters["cpu_ms_median"] = percentile(frames.cpu, 0.5);
    state.counters["thread_cpu_ms_median"] = percentile(frames.thread, 0.5);
    if (!updates.wall.empty()) {
        state.counters["update_ms_median"] = percentile(updates.wall, 0.5);
        state.counters["update_ms_p95"] = percentile(updates.wall, 0.95);
    }
    if (!emptyFrameTimes.empty())
        state.counters["x_baseline"] = median / percentile(emptyFrameTimes, 0.5);
}

void reportReference(benchmark::State& state, const Samples& frames, const Samples& references,
                     const FrameDifference& difference) {
    const double median = percentile(references.wall, 0.5);
    state.counters["ref_ms_median"] = median;
    state.counters["ref_ms_p95"] = percentile(references.wall, 0.95);
    state.counters["ref_cpu_ms_median"] = percentile(references.cpu, 0.5);
    state.counters["ref_thread_cpu_ms_median"] = percentile(references.thread, 0.5);
    state.counters["x_reference"] = percentile(frames.wall, 0.5) / median;
    state.counters["x_reference_cpu"] =
        percentile(frames.cpu, 0.5) / percentile(references.cpu, 0.5);
    state.counters["differing_pixels"] = static_cast<double>(difference.pixels);
    state.counters["max_channel_difference"] = difference.maxChannel;
}

void baseline(benchmark::State& state) {
    for (int i = 0; i < warmUpFrames; i++)
        emptyFrame();
    Samples frames;
    for (auto _ : state) {
        const Stopwatch watch;
        emptyFrame();
        state.SetIterationTime(frames.add(watch));
        emptyFrameTimes.push_back(frames.wall.back());
    }
    reportTimes(state, frames, {});
}
BENCHMARK(baseline)->Apply(timedRun);

// The game's frame read back beside the reference's drawing of the same state.
FrameDifference compareWithReference(const MeasuredScreen& screen) {
    screen.prepare();
    gameFrame();
    const std::vector<unsigned char> game = readBackBuffer(frameWidth, frameHeight);
    referenceFrame(screen.gather);
    const std::vector<unsigned char> reference = readBackBuffer(frameWidth, frameHeight);
    return FrameDifference::between(game, reference, frameWidth);
}

void screenFrame(benchmark::State& state, const MeasuredScreen* screen) {
    screen->enter();
    for (int i = 0; i < warmUpFrames; i++) {
        screen->prepare();
        gameFrame();
        referenceFrame(screen->gather);
    }
    const FrameDifference difference = compareWithReference(*screen);
    std::cerr << screen->name << " against the reference: " << difference.describe() << std::endl;
    if (difference.maxChannel > allowedChannelDifference) {
        state.SkipWithError(("the reference's picture differs: " + difference.describe()).c_str());
        return;
    }
    const int livesBefore = playerShip->lives;
    const size_t pickupsBefore = currentMaze->blocks.size();
    Samples frames, updates, references;
    // Game and reference frames take turns, so that a change in the machine's load hits both.
    for (auto _ : state) {
        screen->prepare();
        const Stopwatch frameWatch;
        gameFrame();
        state.SetIterationTime(frames.add(frameWatch));

        screen->prepare();
        const Stopwatch updateWatch;
        updateActive();
        updates.add(updateWatch);

        screen->prepare();
        const Stopwatch referenceWatch;
        referenceFrame(screen->gather);
        references.add(referenceWatch);
    }
    if (screen == &denseMaze &&
        (playerShip->lives != livesBefore || currentMaze->blocks.size() != pickupsBefore)) {
        state.SkipWithError("the ship touched a wall or a pickup: not every segment was tested");
        return;
    }
    reportTimes(state, frames, updates);
    reportReference(state, frames, references, difference);
}
BENCHMARK_CAPTURE(screenFrame, title, &title)->Apply(timedRun);
BENCHMARK_CAPTURE(screenFrame, play_first_maze, &firstMaze)->Apply(timedRun);
BENCHMARK_CAPTURE(screenFrame, play_dense_20x20, &denseMaze)->Apply(timedRun);
BENCHMARK_CAPTURE(screenFrame, transition, &transition)->Apply(timedRun);
BENCHMARK_CAPTURE(screenFrame, game_over_full_table, &gameOver)->Apply(timedRun);
BENCHMARK_CAPTURE(screenFrame, high_scores, &highScores)->Apply(timedRun);

// The play frame drawn half a step past its last step, as at 120 Hz, against the same frame at
// its step, in turns: what drawing between steps adds.
void betweenSteps(benchmark::State& state) {
    firstMaze.enter();
    auto frameAt = [](float fraction) {
        firstMaze.prepare();
        startFrame();
        updateActive();
        renderActive(fraction);
        glFinish();
    };
    for (int i = 0; i < warmUpFrames; i++)
        frameAt(0.5f);
    Samples between, atStep;
    for (auto _ : state) {
        const Stopwatch betweenWatch;
        frameAt(0.5f);
        state.SetIterationTime(between.add(betweenWatch));
        const Stopwatch atStepWatch;
        frameAt(1.0f);
        atStep.add(atStepWatch);
    }
    state.counters["ms_median"] = percentile(between.wall, 0.5);
    state.counters["at_step_ms_median"] = percentile(atStep.wall, 0.5);
    state.counters["x_at_step"] = percentile(between.wall, 0.5) / percentile(atStep.wall, 0.5);
}
BENCHMARK(betweenSteps)->Apply(timedRun);

// One frame of the loop, drawn or, to keep a hundred transitions short, only updated.
void stepFrame(bool drawn) {
    if (drawn)
        gameFrame();
    else
        updateActive();
}

// Clears the current maze as a player would, its pickups taken and the ship flown out below its
// starting line, then plays the transition through to the first frame of the next maze. The
// first frames of each screen are drawn; the rest of the transition, the same picture again and
// again, is only updated.
bool clearMaze() {
    std::vector<ResourceBlock*>& blocks = currentMaze->blocks;
    for (ResourceBlock* block : blocks)
        delete block;
    blocks.clear();
    placeShip(glm::vec2(playerShip->position.x, -31.0f));
    int transitionFrames = 0;
    for (int frame = 0; frame < 400; frame++) {
        stepFrame(transitionFrames < drawnTransitionFrames);
        if (activeScenes.front() == Screen::transition) {
            transitionFrames++;
        } else if (transitionFrames > 0 && activeScenes.front() == Screen::play) {
            gameFrame();
            return true;
        }
    }
    return false;
}

// Start-up takes room for the driver into the heap a few frames after the first and touches it
// on an idle thread; this runs title frames, for at most 60 s, until that room is in place. A
// pause after each frame leaves the thread the idle time a game held to the refresh rate has.
bool heapRoomInPlace() {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!drawingMemoryInPlace()) {
        if (Clock::now() > deadline)
            return false;
        gameFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void clearedMazes(benchmark::State& state) {
    // Growth from here on is the mazes' own.
    if (!heapRoomInPlace()) {
        state.SkipWithError("start-up's room in the heap was not in place after 60 s");
        return;
    }
    for (auto _ : state) {
        score = 0;
        firstMaze.enter();
        if (!clearMaze()) {
            state.SkipWithError("the first maze was not left through its exit rule");
            return;
        }
        const double residentAfterOne = ProcessMemory::residentMegabytes();
        const double allocatedAfterOne = ProcessMemory::allocatedMegabytes();
        for (int maze = 1; maze < mazesToClear; maze++) {
            if (!clearMaze()) {
                state.SkipWithError("a maze was not left through its exit rule");
                return;
            }
        }
        const double residentAfterAll = ProcessMemory::residentMegabytes();
        const double allocatedAfterAll = ProcessMemory::allocatedMegabytes();
        state.counters["rss_after_1_MB"] = residentAfterOne;
        state.counters["rss_after_100_MB"] = residentAfterAll;
        state.counters["rss_growth_pct"] = 100.0 * (residentAfterAll / residentAfterOne - 1.0);
        state.counters["allocated_after_1_MB"] = allocatedAfterOne;
        state.counters["allocated_after_100_MB"] = allocatedAfterAll;
        state.counters["cells_after_100"] = static_cast<double>(currentMaze->cells.size());
    }
}
BENCHMARK(clearedMazes)->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond);

// Frames of one whole game, each from its buffer swap to the next frame's: the time one picture
// stays on screen. The swap follows the pacer's sleep, so the pacer's clock marks it.
class PlayedGame {
  public:
    explicit PlayedGame(int refreshRateHz)
        : pacer(
              refreshRateHz, [this] { return swapAt = Clock::now(); },
              [this](Clock::time_point until) {
                  std::this_thread::sleep_until(until);
                  swapAt = Clock::now();
              }) {}

    void frames(int count) {
        for (int i = 0; i < count; i++)
            frame();
    }

    // Frames until `done` holds, at most `most` of them.
    template <typename Done> bool framesUntil(Done done, int most) {
        for (int i = 0; i < most && !done(); i++)
            frame();
        return done();
    }

    // Frame number, the screens at its start and its end, its length in ms, the CPU time of
    // the game's thread in it, which a machine busy with other work stretches far less, and
    // the fresh pages the process took in it.
    struct Frame {
        int number;
        int from, to;
        double ms;
        double threadMs;
        long pageFaults;
    };
    std::vector<Frame> log;

  private:
    void frame() {
        const int from = activeScenes.front();
        if (log.empty()) {
            lastFrameEnd = threadCpuMilliseconds();
            lastFrameFaults = ProcessMemory::pageFaults();
        }
        runFrame(frameIndex++, titleStream, &pacer);
        if (!log.empty())
            log.back().ms = std::chrono::duration<double, std::milli>(swapAt - lastSwap).count();
        // Since the last frame's end, so that events handled between frames count too.
        const double threadEnd = threadCpuMilliseconds();
        const long faults = ProcessMemory::pageFaults();
        log.push_back({static_cast<int>(log.size()), from, activeScenes.front(), 0.0,
                       threadEnd - lastFrameEnd, faults - lastFrameFaults});
        lastSwap = swapAt;
        lastFrameEnd = threadEnd;
        lastFrameFaults = faults;
    }

    Clock::time_point swapAt;
    Clock::time_point lastSwap;
    double lastFrameEnd = 0.0;
    long lastFrameFaults = 0;
    FramePacer pacer;
};

// In slot order.
const char* const screenNames[] = {"title", "play", "game_over", "transition", "high_scores"};
static_assert(std::size(screenNames) == Screen::count, "every screen has its name");

// Takes every pickup of the maze and puts the ship below its starting line: the next update's
// exit rule clears it.
void takePickupsAndFlyOut() {
    for (ResourceBlock* block : currentMaze->blocks)
        delete block;
    currentMaze->blocks.clear();
    playerShip->position.y = -31.0f;
}

void typeKey(int key) {
    keyCallback(window, key, 0, GLFW_PRESS, 0);
    keyCallback(window, key, 0, GLFW_RELEASE, 0);
}

// The game's frames from the title through three mazes (two cleared), the game over with a name
// typed into the table, the title, the high-score table and back, held to a 60 Hz refresh rate
// by the game's own pacer. The frames of the first second are start-up and left out. Every
// frame goes to the standard error stream as "frame NUMBER MS THREAD_CPU_MS PAGE_FAULTS
// FROM>TO", its screens at the start and at the end of its update.
void wholeGame(benchmark::State& state) {
    constexpr int refreshRateHz = 60;
    constexpr int startUpFrames = 60;
    constexpr int second = 60;
    for (auto _ : state) {
        PlayedGame game(refreshRateHz);
        auto isActive = [](int id) { return [id] { return activeScenes.front() == id; }; };
        setActiveScene(Screen::title);
        game.frames(startUpFrames + second);
        static_cast<StartupMenu*>(scenes[Screen::title])->startButton->clickAction();
        for (int maze = 0; maze < 2; maze++) {
            game.frames(2 * second);
            takePickupsAndFlyOut();
            if (!game.framesUntil(isActive(Screen::transition), 5) ||
                !game.framesUntil(isActive(Screen::play), 400)) {
                state.SkipWithError("a maze was not cleared through its exit rule");
                return;
            }
        }
        game.frames(2 * second);
        // A score that enters the full table, so a name is typed and the table written.
        score = 950000000;
        playerShip->lives = 0;
        if (!game.framesUntil(isActive(Screen::gameOver), 5)) {
            state.SkipWithError("no game over after the last life");
            return;
        }
        game.frames(second);
        for (int key : {GLFW_KEY_J, GLFW_KEY_E, GLFW_KEY_T, GLFW_KEY_ENTER}) {
            typeKey(key);
            game.frames(second / 4);
        }
        if (!game.framesUntil(isActive(Screen::title), 5)) {
            state.SkipWithError("the typed name did not lead back to the title");
            return;
        }
        game.frames(second);
        static_cast<StartupMenu*>(scenes[Screen::title])->highScoresButton->clickAction();
        game.frames(2 * second);
        typeKey(GLFW_KEY_SPACE);
        game.frames(second);
        game.log.pop_back(); // the last frame has no successor to end it

        std::vector<double> lengths;
        const PlayedGame::Frame* longest = nullptr;
        const PlayedGame::Frame* busiest = nullptr;
        const PlayedGame::Frame* hungriest = nullptr;
        for (const PlayedGame::Frame& frame : game.log) {
            std::cerr << "frame " << frame.number << " " << frame.ms << " " << frame.threadMs << " "
                      << frame.pageFaults << " " << screenNames[frame.from] << ">"
                      << screenNames[frame.to] << "\n";
            if (frame.number < startUpFrames)
                continue;
            lengths.push_back(frame.ms);
            if (!longest || frame.ms > longest->ms)
                longest = &frame;
            if (!busiest || frame.threadMs > busiest->threadMs)
                busiest = &frame;
            if (!hungriest || frame.pageFaults > hungriest->pageFaults)
                hungriest = &frame;
        }
        const double p99 = percentile(lengths, 0.99);
        const auto atP99 = std::find_if(game.log.begin() + startUpFrames, game.log.end(),
                                        [&](const PlayedGame::Frame& f) { return f.ms == p99; });
        state.counters["refresh_period_ms"] = 1000.0 / refreshRateHz;
        state.counters["frames"] = static_cast<double>(lengths.size());
        state.counters["longest_ms"] = longest->ms;
        state.counters["longest_frame"] = longest->number;
        state.counters["longest_from"] = longest->from;
        state.counters["longest_to"] = longest->to;
        state.counters["most_thread_cpu_ms"] = busiest->threadMs;
        state.counters["most_thread_cpu_frame"] = busiest->number;
        state.counters["most_page_faults"] = static_cast<double>(hungriest->pageFaults);
        state.counters["most_page_faults_frame"] = hungriest->number;
        state.counters["p99_ms"] = p99;
        state.counters["p99_frame"] = atP99->number;
        state.counters["p99_from"] = atP99->from;
        state.counters["p99_to"] = atP99->to;
    }
}
BENCHMARK(wholeGame)->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    chooseSilentSound();
    ScratchGame game;
    if (!game.ready) {
        std::cerr << "cannot make a scratch copy of the game's files" << std::endl;
        return 1;
    }
    // The same mazes in every run.
    Maze::secondsNow = fixedSecond;
    enterGameFolder();
    if (!init())
        return 1;
    // Nobody plays here: the window giving up the focus on the virtual display must not pause
    // the game that the benchmarks drive.
    glfwSetWindowFocusCallback(window, nullptr);
    int width = 0, height = 0;
    holdFrameSize(width, height);
    benchmark::AddCustomContext("framebuffer",
                                std::to_string(width) + "x" + std::to_string(height));
    benchmark::AddCustomContext("gl_renderer",
                                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    {
        // Made after the game's meshes and glyphs, released while the context still exists.
        drawEveryPrismOnce();
        ReferenceRenderer renderer;
        ReferenceDrawList list;
        referenceRenderer = &renderer;
        referenceList = &list;
        benchmark::RunSpecifiedBenchmarks();
        referenceRenderer = nullptr;
        referenceList = nullptr;
    }
    benchmark::Shutdown();
    shutdown();
    return 0;
}
