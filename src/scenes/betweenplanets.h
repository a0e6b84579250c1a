#pragma once

#include "app/flowcontrol.h"
#include "text/text.h"

class GUIimage;
class Texture;

// The transition after a cleared maze: the score for 300 frames, then the next maze.
class BetweenPlanets : public FlowControl {
  public:
    BetweenPlanets();
    ~BetweenPlanets() override;

    void update() override;
    void render() override;

    Texture* backgroundTexture;
    GUIimage* backgroundImage;
    Text scoreText;
    int frames = 0;
};
