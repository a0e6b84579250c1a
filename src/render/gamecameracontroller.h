#pragma once

#include "app/flowcontrol.h"

// Z and X held move the game camera towards or away from the maze.
class GameCameraController : public FlowControl {
  public:
    void update() override;
};
