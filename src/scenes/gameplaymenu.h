#pragma once

#include "app/flowcontrol.h"

class GUIimage;
class Texture;

// The play screen: steering, wall hits, pickups, lives and the exit rule.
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

    Texture* heartTexture;
    GUIimage* heartImage;
    bool paused = false;

  private:
    void drawPauseNotice();
};
