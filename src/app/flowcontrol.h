#pragma once

// Base of every scene and controller: the frame loop and the input callbacks reach the game
// only through these four operations.
class FlowControl {
  public:
    virtual ~FlowControl() = default;

    virtual void update() {}
    virtual void render() {}
    // How far the display is from the last step towards the next, set before each render:
    // 1 where every frame takes one step.
    float stepFraction = 1.0f;
    virtual void onMouseButton(int button, int action, int mods) {
        (void)button, (void)action, (void)mods;
    }
    virtual void onKey(int key, int scancode, int action, int mods) {
        (void)key, (void)scancode, (void)action, (void)mods;
    }
};
