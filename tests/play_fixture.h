#pragma once

#include "world_fixture.h"

#include "app/globals.h"
#include "app/registry.h"
#include "audio/soundbank.h"
#include "audio/yse.h"
#include "scenes/gameplaymenu.h"
#include "world/ship.h"

#include <GLFW/glfw3.h>

#include <cstdlib>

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
        setenv("VANTREL_AUDIO", "silent", 1);
        ASSERT_TRUE(YSE::System().init());
        buildSoundBank();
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
        destroySoundBank();
        YSE::System().close();
        Ship::pollKey = realPoll;
        gameCamera->position = savedCamera;
        WorldGLTest::TearDown();
    }

    GameplayMenu& play() { return *static_cast<GameplayMenu*>(scenes[1]); }

  private:
    Ship::KeyPoll realPoll = nullptr;
    glm::vec3 savedCamera;
};
