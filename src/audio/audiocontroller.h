#pragma once

#include "app/flowcontrol.h"

// Lets exactly the active screen's music track play, every frame.
class AudioController : public FlowControl {
  public:
    void update() override;
};
