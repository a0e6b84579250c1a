#pragma once

#include <AL/al.h>

#include <string>
#include <vector>

class SoundFiles;
class SoundOutput;
struct DecodedSound;

namespace YSE::SOUND {

// One sound: its decoded samples, its OpenAL buffer and source, and where it is. play and pause
// only note what the game asked for; the sound takes the last request at the engine's update, so
// pausing and playing a sound within one frame never touches it, and OpenAL never restarts a
// sound that is already playing. The sound keeps its own state and position as well, so that it
// goes on while the engine has no output and sounds from the right place on a new one. The
// engine makes it (SoundEngine::makeSound) from its files, for its output.
class implementationObject {
  public:
    implementationObject(SoundFiles& files, const SoundOutput& output);
    ~implementationObject();
    implementationObject(const implementationObject&) = delete;
    implementationObject& operator=(const implementationObject&) = delete;

    // Decodes the whole file; a file that cannot be read leaves the sound silent. A file whose
    // loading the engine defers is left to it, or decoded at the sound's first play if that
    // comes first.
    void load(const char* fileName, bool loop, float volume);
    // The samples of a deferred file, from the engine once it has decoded them, or decoded now.
    void takeAwaitedSamples();
    void setVolume(float value, unsigned int timeMs);
    void setLooping(bool value);
    void play();
    void pause();
    bool isPlaying() const;

    // From the engine, with the seconds of sound time since its last update. update runs on an
    // output: the source takes the last request and the sound notes where the source is.
    // updateOffline runs while there is none: the sound moves on by itself.
    void update(double seconds);
    void updateOffline(double seconds);
    // The engine lost its output: the OpenAL objects go, the samples and the state stay.
    void dropOutput();
    // The engine has a new output: the OpenAL objects are made again, in the state kept.
    void rebuild();
    // Frees everything; the sound is silent from then on.
    void release();

  private:
    enum class Request { none, play, pause };
    enum class State { stopped, playing, paused };

    bool isLoaded() const { return !samples.empty(); }
    long frameCount() const { return static_cast<long>(samples.size()) / channels; }
    void takeSamples(DecodedSound&& sound);
    bool makeSource();
    bool sounding() const;
    ALint sourceState() const;
    void applyRequest();
    void followSource();
    void applyRequestOffline();
    void advanceOffline(double seconds);
    void advanceFade(double seconds);
    void applyGain();

    SoundFiles& files;
    const SoundOutput& output;
    std::vector<short> samples;
    // The deferred file whose samples have not come yet.
    std::string awaitedFile;
    ALenum format = AL_NONE;
    int rate = 0;
    int channels = 1;
    ALuint buffer = 0;
    ALuint source = 0;
    Request request = Request::none;
    State state = State::stopped;
    double position = 0.0; // in frames of the file
    bool looping = false;
    float gain = 1.0f;
    float fadeFrom = 1.0f;
    float fadeTo = 1.0f;
    double fadeLength = 0.0;
    double fadePassed = 0.0;
};

} // namespace YSE::SOUND
