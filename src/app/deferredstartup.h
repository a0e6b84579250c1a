#pragma once

// What start-up leaves until after the first frame, done one piece at the end of each frame
// from a few frames on: the other sounds, the transition's background, the text shader's first
// compile and the heap room for the driver.

// Starts the pieces again from the first, for a new start-up.
void restartDeferredStartUp();
// Called at the end of every frame: does the next piece when its time has come.
void continueStartUp(unsigned int frameIndex);
// Gives back what the pieces took that outlives them, at shutdown.
void releaseDeferredStartUp();
// Whether the heap room that start-up takes for the driver, a few frames after the first, is in
// place with its pages touched.
bool drawingMemoryInPlace();
