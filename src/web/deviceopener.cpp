// The browser's DeviceOpener. There is no thread to look on, and the one device, WebAudio, is
// always there; but a browser lets a page start sound only after its first click or key. Until
// then nothing is tried and nothing has failed; after it, the owner's next take opens the device.
#include "audio/deviceopener.h"

#include <emscripten.h>

#include <utility>

namespace {

EM_JS(int, pageHasBeenActivated, (), {
    return !navigator.userActivation || navigator.userActivation.hasBeenActive;
});

} // namespace

DeviceOpener::Attempt DeviceOpener::openDefault() {
    return [](AudioDevice& opened, const std::atomic<bool>&) { return opened.openDefault(); };
}

DeviceOpener::~DeviceOpener() {
    stop();
}

void DeviceOpener::start(Attempt attempt) {
    if (search && !search->finished)
        return;
    search = std::make_shared<Search>();
    search->attempt = std::move(attempt);
}

bool DeviceOpener::take(AudioDevice& into) {
    if (!search || search->finished || !pageHasBeenActivated())
        return false;
    search->finished = true;
    search->failed = !search->attempt(into, search->stopping);
    return !search->failed;
}

bool DeviceOpener::hasFailed() const {
    return search && search->failed;
}

void DeviceOpener::stop() {
    search.reset();
}
