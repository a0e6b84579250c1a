#pragma once

#include "app/flowcontrol.h"

class Button;
class Maze;
class Texture;

// The title screen: a bobbing decorative maze and the start and high-score buttons.
class StartupMenu : public FlowControl {
  public:
    StartupMenu();
    ~StartupMenu() override;

    void update() override;
    void render() override;
    void onMouseButton(int button, int action, int mods) override;

    Texture* startTexture;
    Button* startButton;
    Maze* menuMaze;
    Texture* highScoresTexture;
    Button* highScoresButton;
    int frames = 0;
};
