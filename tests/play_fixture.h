#pragma once

#include "silentsound.h"
#include "world_fixture.h"

#include "app/globals.h"
#include "app/registry.h"
#include "scenes/gameplaymenu.h"
#include "world/ship.h"

#include <GLFW/glfw3.h>

inline int noKeyHeld(GLFWwindow*, int) {
    return GLFW_RELEASE;
}

// The play scene as the game has it: in slot 1 and active, with a silent sound bank and no key
// held. The ship's key poll and the game camera are put back afterwards.
class PlaySceneFixture : public WorldGLTest {
  protected:
    void SetUp() override {
        WorldGLTest::SetUp();
        setUpSharedResources();
        ASSERT_TRUE(sound.open(SilentSound::Bank::game));
        realPoll = Ship::pollKey;
        Ship::pollKey = noKeyHeld;
        savedCamera = gameCamera->position;
        scenes.assign(5, nullptr);
        scenes[1] = new GameplayMenu();
        setActiveScene(1);
        score = 0;
    }

    void TearDown() override {
        releaseGameState();
        sound.close();
        Ship::pollKey = realPoll;
        gameCamera->position = savedCamera;
        WorldGLTest::TearDown();
    }

    GameplayMenu& play() { return *static_cast<GameplayMenu*>(scenes[1]); }

  private:
    SilentSound sound;
    Ship::KeyPoll realPoll = nullptr;
    glm::vec3 savedCamera;
};
