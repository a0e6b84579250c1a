// What the browser's DeviceOpener does differently is said in audio/deviceopener.h.
#include "audio/deviceopener.h"

#include <emscripten.h>

#include <utility>

namespace {

// Whether the player has clicked or typed on the page. Chromium may count a page as activated
// without either (a page opened by a tool), so the events themselves are watched.
EM_JS(void, watchForFirstGesture, (), {
    if (Module['sawGesture'] !== undefined) return;
    Module['sawGesture'] = false;
    ['keydown', 'mousedown', 'pointerdown', 'touchend'].forEach(function(type) {
        window.addEventListener(type, function(event) {
            if (event.isTrusted) Module['sawGesture'] = true;
        }, true);
    });
});

EM_JS(int, sawGesture, (), { return Module['sawGesture'] === true; });

} // namespace

DeviceOpener::Attempt DeviceOpener::openDefault() {
    return [](AudioDevice& opened, const std::atomic<bool>&) { return opened.openDefault(); };
}

DeviceOpener::~DeviceOpener() {
    stop();
}

void DeviceOpener::start(Attempt attempt) {
    watchForFirstGesture();
    if (search && !search->finished)
        return;
    search = std::make_shared<Search>();
    search->attempt = std::move(attempt);
}

bool DeviceOpener::take(AudioDevice& into) {
    if (!search || search->finished || !sawGesture())
        return false;
    search->finished = true;
    search->failed = !search->attempt(into, search->stopping);
    return !search->failed;
}

bool DeviceOpener::hasFailed() const {
    return search && search->failed;
}

void DeviceOpener::stop(std::chrono::milliseconds) {
    search.reset();
}

bool DeviceOpener::hasThreadAtWork() const {
    return false;
}
