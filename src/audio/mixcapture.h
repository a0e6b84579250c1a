#pragma once

#include <vector>

// Lets a test hear exactly what the sound engine mixes: while it exists the engine runs on its
// silent output, and sound time passes only through render, never by the wall clock.
// YSE::System().update() still carries out the calls made since the last update. The engine's
// parts that only tests need are reached through this class alone.
class MixCapture {
  public:
    // Starts the engine on the silent output, closing whatever output it had.
    MixCapture();
    // Closes the engine.
    ~MixCapture();
    MixCapture(const MixCapture&) = delete;
    MixCapture& operator=(const MixCapture&) = delete;

    bool isRunning() const;
    static int sampleRate();
    // Moves every sound to a new silent output the way the engine moves them to a new sound
    // device; the sounds go on where the last update left them.
    void switchOutput();
    // Mixes the next frames; the output is mono, so one sample a frame.
    std::vector<float> render(int frames);
    // Whether deferred files have yet to be handed over to their sounds.
    bool hasDeferredFiles() const;
};
