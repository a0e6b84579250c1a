#pragma once

#include "app/flowcontrol.h"
#include "text/text.h"
#include "world/simulation.h"

#include <memory>

class GameplayMenu;
class GUIimage;
class Texture;

// The transition after a cleared maze: the score for the simulation's 300 steps between mazes,
// then the next maze.
class BetweenPlanets : public FlowControl {
  public:
    BetweenPlanets();
    ~BetweenPlanets() override;

    void update() override;
    void render() override;
    // A replay's transition hands input to the replay, which leaves at any of it.
    void onKey(int key, int scancode, int action, int mods) override;
    void onMouseButton(int button, int action, int mods) override;

    // The shared background; the scene does not own it.
    Texture* backgroundTexture;
    GUIimage* backgroundImage;
    Text scoreText;
    int frames = 0;

  private:
    // The live game's simulation: the play screen's, or without one a simulation of the maze
    // and ship the globals hold.
    Simulation* game;
    std::unique_ptr<Simulation> ownGame;
    // The play screen whose game this is, which records its steps; none with a game of its own.
    GameplayMenu* play = nullptr;
};

// The transition's full-screen background, decoded once for the run: decoding it again at every
// cleared maze froze the picture for a moment. Start-up decodes it on a thread of its own and
// loads it ahead of need once that is done, shutdown releases it; a scene built without it loads
// it first.
void startDecodingTransitionBackground();
// Whether loading would find nothing to wait for: no decoding under way, or it has finished.
bool transitionBackgroundDecoded();
void loadTransitionBackground();
void releaseTransitionBackground();
