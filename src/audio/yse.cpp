/*
 * Forwards the game's sound calls to the one SoundEngine, which holds the output, the files and
 * the live sounds. Calls that concern all sound go through system, which has no state of its own.
 * Each interfaceObject instead holds one implementationObject, which the engine makes, updates and
 * deletes.
 */
#include "audio/yse.h"

#include "audio/audiodevice.h"
#include "audio/implementationobject.h"
#include "audio/soundengine.h"

namespace YSE {

void system::quietLibraries() {
    AudioDevice::quietLibraries();
}

void system::prepare(const std::vector<std::string>& fileNames) {
    SoundEngine::instance().prepare(fileNames);
}

void system::deferLoading(const std::vector<std::string>& fileNames) {
    SoundEngine::instance().deferLoading(fileNames);
}

void system::loadDeferred() {
    SoundEngine::instance().loadDeferred();
}

// Also true while the default device is still being looked for; false comes only from a silent
// output that fails to open.
bool system::init() {
    return SoundEngine::instance().start();
}

void system::update() {
    SoundEngine::instance().update();
}

void system::close() {
    SoundEngine::instance().close();
}

bool system::leftThreadsBehind() {
    return SoundEngine::instance().hasThreadsAtWork();
}

// Before init the value is only remembered; it becomes the listener's gain once an output is
// taken.
void system::setMuted(bool value) {
    SoundEngine::instance().setMuted(value);
}

bool system::isMuted() {
    return SoundEngine::instance().isMuted();
}

system& System() {
    static system engine;
    return engine;
}

namespace SOUND {

// The engine is constructed before this constructor ends, so it outlives even a static sound,
// whose destructor still needs it.
interfaceObject::interfaceObject() : impl(SoundEngine::instance().makeSound()) {}

interfaceObject::~interfaceObject() {
    SoundEngine::instance().destroySound(impl);
}

// Every sound goes to the one default channel, and the game's files are small enough to be
// decoded whole, so the channel and the streaming flag change nothing.
interfaceObject& interfaceObject::create(const char* fileName, CHANNEL::interfaceObject*, bool loop,
                                         float volume, bool) {
    impl->load(fileName, loop, volume);
    return *this;
}

interfaceObject& interfaceObject::setVolume(float value, unsigned int time) {
    impl->setVolume(value, time);
    return *this;
}

interfaceObject& interfaceObject::setLooping(bool value) {
    impl->setLooping(value);
    return *this;
}

interfaceObject& interfaceObject::play() {
    impl->play();
    return *this;
}

interfaceObject& interfaceObject::pause() {
    impl->pause();
    return *this;
}

bool interfaceObject::isPlaying() {
    return impl->isPlaying();
}

} // namespace SOUND
} // namespace YSE
