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

    Texture* heartTexture;
    GUIimage* heartImage;
};
