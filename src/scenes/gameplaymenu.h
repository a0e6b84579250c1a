#pragma once

#include "app/flowcontrol.h"
#include "storage/recording.h"
#include "storage/replay.h"
#include "world/simulation.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>

class GUIimage;
class Texture;

// The play screen: steps the live game's simulation (in `currentMaze` and `playerShip`) with the
// held keys, and turns what each step brought into sounds, the score and the next screen. Every
// game is recorded as it is played. A replay plays a recorded game instead, marked as one, and
// leaves for `leaveTo` at its end or at any input.
class GameplayMenu : public FlowControl {
  public:
    GameplayMenu();
    // `label` tells whose game it is, under the replay's mark.
    GameplayMenu(std::unique_ptr<Replay> replay, std::string label, int leaveTo);
    ~GameplayMenu() override;

    void update() override;
    void render() override;
    // P pauses and resumes the game; in a replay, any key leaves it.
    void onKey(int key, int scancode, int action, int mods) override;
    // In a replay, any button leaves it.
    void onMouseButton(int button, int action, int mods) override;

    // Shows `recording` in the play screen's slot, in place of the game waiting there, under the
    // mark and `label`; its end or any input leaves for the screen `leaveTo`.
    static void startReplay(const Recording& recording, std::string label, int leaveTo);
    // One step of the live game: with `held` or, in a replay, the recorded keys; recorded.
    StepEvents step(StepInput held);
    // The game as played so far; whole once the game is over.
    const Recording& recording() const { return record; }
    bool isReplay() const { return replay != nullptr; }
    // Whose game a replay is, as its mark shows it.
    const std::string& replayName() const { return replayLabel; }

    // Stops play where it is, the thrust sound with it, until P is pressed.
    void pause();
    void resume();
    // The live game's simulation, which the transition screen steps between mazes.
    Simulation& simulation() { return *game; }
    // The seeds of a game played now: the clock's seconds, and the time the game was launched.
    static Simulation::Seeds liveSeeds();

    Texture* heartTexture;
    GUIimage* heartImage;
    bool paused = false;

  private:
    void loadHearts();
    void drawPauseNotice();
    void drawReplayMark();
    Simulation::Seeds recordedSeeds();
    void leaveReplay();
    void followShip(bool sameFlight);

    Recording record;
    // Before the game, whose seeds read it.
    std::unique_ptr<Replay> replay;
    std::string replayLabel;
    int leaveTo = 0; // the scene id, the title by default
    std::unique_ptr<Simulation> game;
    // Where the game camera was before the last step moved it, and the step count it followed.
    glm::vec3 cameraFrom{0.0f};
    uint64_t followedStep = UINT64_MAX;
};
