#pragma once

// The held keys one step of play reads.
struct StepInput {
    bool left, right, thrust;
};
