#pragma once

#include "audio/soundfiles.h"
#include "audio/soundoutput.h"

#include <string>
#include <vector>

namespace YSE::SOUND {
class implementationObject;
} // namespace YSE::SOUND

// The state behind YSE::System(): the live sounds, played on the output (SoundOutput) and made
// from the files (SoundFiles). Sounds carry out play and pause requests only at update, in the
// order time passes. Every sound takes up its place on each output that comes, and goes on
// without one while there is none.
class SoundEngine {
  public:
    static SoundEngine& instance();

    // Starts looking for the default device (or opening the silent output, with
    // VANTREL_AUDIO=silent) and decodes the files on threads of the engine's own, so that start
    // and the loading of those files find them ready. Only start or close may follow it.
    void prepare(std::vector<std::string> fileNames);
    // Sounds made from these files do not decode them on the caller's thread: loadDeferred
    // decodes them on a thread of the engine and the update after it is done hands them over. A
    // sound played before then decodes its file at once.
    void deferLoading(std::vector<std::string> fileNames);
    void loadDeferred();
    bool start();
    void update();
    // Waits for the engine's threads a short while at most: one that still waits for a device
    // that does not answer is left at work.
    void close();
    // Whether a thread of the engine is still at work, possibly inside the sound libraries.
    bool hasThreadsAtWork() const;
    void setMuted(bool value);
    bool isMuted() const;

    // A new sound, kept up to date by the engine until it is destroyed here.
    YSE::SOUND::implementationObject* makeSound();
    void destroySound(YSE::SOUND::implementationObject* sound);

  private:
    // The test seam: MixCapture alone holds the clock, switches the output and renders.
    friend class MixCapture;
    // The silent output with its clock held: time passes only through render.
    bool startHeld();
    // Moves every sound to a new held silent output, made again there as on a new device.
    void switchHeldOutput();
    std::vector<float> render(int frames);
    bool isRunning() const { return output.isRunning(); }
    bool hasDeferredFiles() const { return files.hasDeferredFiles(); }

    SoundEngine() = default;
    ~SoundEngine();
    void handOverDeferred();
    void rebuildSounds();
    void dropSoundOutputs();

    SoundOutput output;
    SoundFiles files;
    std::vector<YSE::SOUND::implementationObject*> sounds;
};
