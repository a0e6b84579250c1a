#pragma once

#include "app/flowcontrol.h"
#include "app/registry.h"
#include "input/virtualkeys.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// Every key event the only active scene is handed, as "KEY+" (press), "KEY-" (release) or
// "KEYr" (repeat).
using KeyEventLog = std::vector<std::string>;

class KeyLog : public FlowControl {
  public:
    explicit KeyLog(KeyEventLog& log) : log(log) {}
    void onKey(int key, int, int action, int) override {
        log.push_back(std::to_string(key) + (action == GLFW_PRESS     ? "+"
                                             : action == GLFW_RELEASE ? "-"
                                                                      : "r"));
    }

  private:
    KeyEventLog& log;
};

// A registry whose one scene writes down its key events, with no controllers, and no key held
// by any source before or after.
class KeyLogTest : public testing::Test {
  protected:
    void SetUp() override {
        VirtualKeys::reset();
        scenes = {new KeyLog(log)};
        activeScenes = {0};
        activeControllers = {};
    }
    void TearDown() override {
        VirtualKeys::reset();
        delete scenes[0];
        scenes.clear();
        activeScenes = {0};
        activeControllers = {0};
    }

    KeyEventLog log;
};
