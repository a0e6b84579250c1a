#pragma once

#include "app/flowcontrol.h"
#include "world/simulation.h"

#include <memory>

class GUIimage;
class Texture;

// The play screen: steps the live game's simulation (in `currentMaze` and `playerShip`) with the
// held keys, and turns what each step brought into sounds, the score and the next screen.
class GameplayMenu : public FlowControl {
  public:
    GameplayMenu();
    ~GameplayMenu() override;

    void update() override;
    void render() override;
    // P pauses and resumes the game.
    void onKey(int key, int scancode, int action, int mods) override;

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
    void drawPauseNotice();

    std::unique_ptr<Simulation> game;
};
