#pragma once

#include <AL/al.h>

namespace YSE::SOUND {

// One sound's OpenAL buffer and source. play and pause only note what the game asked for; the
// source takes the last request at the engine's update, so pausing and playing a sound within
// one frame never touches it, and OpenAL never restarts a sound that is already playing.
class implementationObject {
  public:
    implementationObject();
    ~implementationObject();
    implementationObject(const implementationObject&) = delete;
    implementationObject& operator=(const implementationObject&) = delete;

    // Decodes the whole file; a file that cannot be read leaves the sound silent.
    void load(const char* fileName, bool loop, float volume);
    void setVolume(float value, unsigned int timeMs);
    void setLooping(bool value);
    void play();
    void pause();
    bool isPlaying() const;

    // From the engine: the source takes the last request, a fade moves on by the time passed.
    void update(double seconds);
    // Frees the OpenAL objects; the sound is silent from then on.
    void release();

  private:
    enum class Request { none, play, pause };

    bool isLoaded() const { return source != 0; }
    ALint sourceState() const;
    void applyRequest();
    void advanceFade(double seconds);
    void applyGain();

    ALuint buffer = 0;
    ALuint source = 0;
    Request request = Request::none;
    bool looping = false;
    float gain = 1.0f;
    float fadeFrom = 1.0f;
    float fadeTo = 1.0f;
    double fadeLength = 0.0;
    double fadePassed = 0.0;
};

} // namespace YSE::SOUND
