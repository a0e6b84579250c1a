#include "input/padmapping.h"

#include "app/screen.h"
#include "input/virtualkeys.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// GLFW's gamepad button indices, in its order, and the control each one is.
constexpr unsigned buttonControls[PadState::buttonCount] = {
    PadMapping::a,          PadMapping::b,           PadMapping::x,          PadMapping::y,
    PadMapping::leftBumper, PadMapping::rightBumper, PadMapping::back,       PadMapping::start,
    PadMapping::guide,      PadMapping::leftThumb,   PadMapping::rightThumb, PadMapping::up,
    PadMapping::right,      PadMapping::down,        PadMapping::left,
};

constexpr int leftX = 0, leftY = 1, leftTriggerAxis = 4, rightTriggerAxis = 5;
// A trigger counts once pulled a quarter of its way.
constexpr float triggerPulled = -0.5f;

float axis(const PadState& pad, int index) {
    const float rest = index >= leftTriggerAxis ? -1.0f : 0.0f;
    const float value = pad.axes[index];
    return std::isnan(value) ? rest : std::clamp(value, -1.0f, 1.0f);
}

// The stick points the way of its larger axis, once past the dead zone: a turn stays a turn
// when the thumb also leans forward a little.
unsigned stickDirection(const PadState& pad) {
    const float x = axis(pad, leftX), y = axis(pad, leftY);
    if (std::fabs(x) >= std::fabs(y) && std::fabs(x) > PadMapping::deadZone)
        return x < 0.0f ? PadMapping::left : PadMapping::right;
    if (std::fabs(y) > PadMapping::deadZone)
        return y < 0.0f ? PadMapping::up : PadMapping::down;
    return 0;
}

// The pads' screen of each activity, in Screen::Activity's order. The transition is flown as the
// play around it, so that a thrust held through it is not taken for one left from a screen before.
constexpr PadMapping::Screen activityScreens[] = {
    PadMapping::choosing, PadMapping::choosing, PadMapping::flying,  PadMapping::flying,
    PadMapping::choosing, PadMapping::naming,   PadMapping::leaving,
};
static_assert(std::size(activityScreens) == Screen::activityCount,
              "every activity has its pads' screen");

struct KeyOf {
    unsigned controls;
    int key;
};

const std::vector<KeyOf>& keyTable(PadMapping::Screen screen) {
    static const std::vector<KeyOf> flying = {
        {PadMapping::left, GLFW_KEY_LEFT},
        {PadMapping::right, GLFW_KEY_RIGHT},
        {PadMapping::a | PadMapping::rightTrigger, GLFW_KEY_UP},
        {PadMapping::start, GLFW_KEY_P},
        {PadMapping::back, GLFW_KEY_M},
    };
    static const std::vector<KeyOf> choosing = {
        {PadMapping::up, GLFW_KEY_UP},
        {PadMapping::down, GLFW_KEY_DOWN},
        {PadMapping::a | PadMapping::start, GLFW_KEY_ENTER},
        {PadMapping::back, GLFW_KEY_M},
    };
    static const std::vector<KeyOf> naming = {
        {PadMapping::up, GLFW_KEY_UP},
        {PadMapping::down, GLFW_KEY_DOWN},
        {PadMapping::right | PadMapping::a, GLFW_KEY_RIGHT},
        {PadMapping::left | PadMapping::b, GLFW_KEY_LEFT},
        {PadMapping::start, GLFW_KEY_ENTER},
    };
    static const std::vector<KeyOf> leaving = {{~0u, GLFW_KEY_ENTER}};
    switch (screen) {
    case PadMapping::flying:
        return flying;
    case PadMapping::naming:
        return naming;
    case PadMapping::leaving:
        return leaving;
    case PadMapping::choosing:
        break;
    }
    return choosing;
}

} // namespace

unsigned PadMapping::controls(const PadState& pad) {
    unsigned held = stickDirection(pad);
    for (int i = 0; i < PadState::buttonCount; ++i)
        if (pad.buttons[i])
            held |= buttonControls[i];
    if (axis(pad, leftTriggerAxis) > triggerPulled)
        held |= leftTrigger;
    if (axis(pad, rightTriggerAxis) > triggerPulled)
        held |= rightTrigger;
    return held;
}

std::vector<int> PadMapping::keys(unsigned controls, Screen screen) {
    std::vector<int> held;
    for (const KeyOf& entry : keyTable(screen))
        if (controls & entry.controls)
            held.push_back(entry.key);
    return held;
}

PadMapping::Screen PadMapping::screenShown() {
    return activityScreens[static_cast<int>(::Screen::activity())];
}

void PadMapping::apply(const std::vector<PadState>& pads, Screen screen) {
    std::vector<unsigned> now(pads.size());
    for (size_t i = 0; i < pads.size(); ++i)
        now[i] = pads[i].connected ? controls(pads[i]) : 0;
    spent.resize(pads.size(), 0);
    before.resize(pads.size(), 0);
    // What was held when the screen changed, during the frame before.
    if (screenSeen && screen != lastScreen)
        spent = before;
    lastScreen = screen;
    screenSeen = true;
    before = now;

    std::set<int> wanted;
    for (size_t i = 0; i < pads.size(); ++i) {
        spent[i] &= now[i];
        for (int key : keys(now[i] & ~spent[i], screen))
            wanted.insert(key);
    }
    for (int key : held)
        if (!wanted.count(key))
            VirtualKeys::setHeld(VirtualKeys::pad, key, false);
    for (int key : wanted)
        if (!held.count(key))
            VirtualKeys::setHeld(VirtualKeys::pad, key, true);
    held = wanted;
}
