#pragma once

#include "app/flowcontrol.h"

#include <string>
#include <vector>

class Button;
class Maze;
class Texture;

// The title screen: a bobbing decorative maze and the start and high-score buttons. Up and Down
// choose a button, which is then marked, and Enter presses it: the way a pad works the menu.
// Left alone for 20 seconds it plays the best recorded game, or the one shipped with the game.
class StartupMenu : public FlowControl {
  public:
    StartupMenu();
    // Its button images, for prefetchImages.
    static std::vector<std::string> imagePaths();
    ~StartupMenu() override;

    void update() override;
    void render() override;
    void onMouseButton(int button, int action, int mods) override;
    void onKey(int key, int scancode, int action, int mods) override;

    Texture* startTexture;
    Button* startButton;
    Maze* menuMaze;
    Texture* highScoresTexture;
    Button* highScoresButton;
    int frames = 0;
    // 0 the start button, 1 the high-score button; marked once Up or Down chose it.
    int chosen = 0;
    bool chosenMarked = false;
    // Steps since the last input; at idleStepsBeforeDemo the title plays its demo.
    int idleSteps = 0;
    static constexpr int idleStepsBeforeDemo = 20 * 60;

  private:
    void playDemo();

    // The button acts when Enter is let go, and only for a press seen here: the Enter that
    // submitted a name must not also start a game.
    bool enterPressed = false;
};
