#pragma once

#include "input/padstate.h"

#include <set>
#include <vector>

// Plays the pads as keys: what each button and stick means depends on the screen shown, and the
// keys are those each screen already answers (see VirtualKeys). All pads together are one
// source, so with two pads either plays, and a pad that goes away lets go of what it held.
class PadMapping {
  public:
    // The pads' inputs, with the D-pad and the left stick as one set of directions.
    enum Control : unsigned {
        up = 1u << 0,
        down = 1u << 1,
        left = 1u << 2,
        right = 1u << 3,
        a = 1u << 4,
        b = 1u << 5,
        x = 1u << 6,
        y = 1u << 7,
        leftBumper = 1u << 8,
        rightBumper = 1u << 9,
        back = 1u << 10,
        start = 1u << 11,
        guide = 1u << 12,
        leftThumb = 1u << 13,
        rightThumb = 1u << 14,
        leftTrigger = 1u << 15,
        rightTrigger = 1u << 16,
    };
    enum Screen { flying, choosing, naming, leaving };

    static constexpr float deadZone = 0.25f;

    // The controls a pad's state holds. Axes that are not numbers count as at rest, and values
    // beyond the axis' range as its end.
    static unsigned controls(const PadState& pad);
    // The keys `controls` hold on `screen`.
    static std::vector<int> keys(unsigned controls, Screen screen);
    // The screen the active scene shows, as the pads see it.
    static Screen screenShown();

    // Takes this frame's state of every pad and holds the keys they ask for on `screen`. A
    // control still held from the screen before is ignored until it is let go, so that the A
    // that started a game does not also thrust.
    void apply(const std::vector<PadState>& pads, Screen screen);

  private:
    Screen lastScreen = choosing;
    bool screenSeen = false;
    std::vector<unsigned> spent;
    std::vector<unsigned> before;
    std::set<int> held;
};
