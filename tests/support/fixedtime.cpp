// Preloaded into the game by tests that need the same mazes in every run: the C library's time
// in seconds, which seeds them, stands still at VANTREL_FIXED_TIME. Nothing else the game reads
// of the clock changes.
#include <cstdlib>
#include <ctime>

extern "C" time_t time(time_t* out) {
    const char* fixed = std::getenv("VANTREL_FIXED_TIME");
    const time_t now = fixed ? static_cast<time_t>(std::atoll(fixed)) : 0;
    if (out)
        *out = now;
    return now;
}
