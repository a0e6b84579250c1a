#pragma once

// The ship's three keys as one step reads them.
struct StepInput {
    bool left, right, thrust;
};
