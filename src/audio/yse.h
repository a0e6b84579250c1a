#pragma once

// The game's sound engine: the small interface the game relies on, mixed and played through
// OpenAL Soft, files decoded with libsndfile.

#include <string>
#include <vector>

namespace YSE {

class system {
  public:
    // Keeps the sound libraries' own log lines out of the game's output. Sets process-wide state
    // (the environment, ALSA's error handler), so it is called once, first thing in main, before
    // any thread starts.
    void quietLibraries();
    // Optional, before init: opens the output and decodes the files on a thread of the engine,
    // while the caller goes on. init and the creation of sounds from those files then take
    // what is ready instead of doing it again.
    void prepare(const std::vector<std::string>& fileNames);
    // Optional, before init: sounds made from these files do not decode them on the caller's
    // thread but wait for loadDeferred to have them decoded. A sound played before then decodes
    // its file there and then, and starts at once from its beginning.
    void deferLoading(const std::vector<std::string>& fileNames);
    // Decodes the deferred files on a thread of the engine while the caller goes on; the update
    // after it is done hands them to the sounds.
    void loadDeferred();
    // Opens the default output device, or a silent output where there is none.
    bool init();
    // Once per frame: advances the silent output by the time that passed, notices a lost device
    // and opens a new one when it can.
    void update();
    // Waits a short while at most for the engine's threads.
    void close();
    // After close: whether a thread of the engine still waits for a sound device that does not
    // answer. It may be inside the sound libraries until the process ends, so the process must
    // not run its exit handlers under it.
    bool leftThreadsBehind();
    // Silences all sound without pausing anything, and brings it back; sound time goes on.
    void setMuted(bool value);
    bool isMuted();
};

// The engine singleton.
system& System();

namespace CHANNEL {
class interfaceObject;
} // namespace CHANNEL

namespace SOUND {

class implementationObject;

class interfaceObject {
  public:
    interfaceObject();
    ~interfaceObject();
    interfaceObject(const interfaceObject&) = delete;
    interfaceObject& operator=(const interfaceObject&) = delete;

    // Loads a sound file; a missing or unreadable file leaves the sound silent.
    interfaceObject& create(const char* fileName, CHANNEL::interfaceObject* channel = nullptr,
                            bool loop = false, float volume = 1.0f, bool streaming = false);
    interfaceObject& setVolume(float value, unsigned int time = 0);
    interfaceObject& setLooping(bool value);
    // Resumes a paused sound, restarts an ended one, leaves a playing one alone.
    interfaceObject& play();
    interfaceObject& pause();
    bool isPlaying();

  private:
    implementationObject* impl;
};

} // namespace SOUND
} // namespace YSE
