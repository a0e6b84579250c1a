#include "app/guardedthread.h"
#include "app/screen.h"
#include "app/source.h"
#include "audio/yse.h"
#include "platform/diagnostics.h"
#include "platform/gamefolder.h"
#include "platform/platform.h"
#include "scenes/gameplaymenu.h"
#include "scenes/scorefile.h"
#include "storage/replay.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <new>
#include <optional>

// A thread of the sound engine left waiting for a device that does not answer may be inside the
// sound libraries, and their exit handlers and static destructors must not run under it. The
// table is on disk once a save has returned, so once the output is flushed the process ends at
// once and leaves that device to the system. Where no thread was left, it ends as usual.
static int endWith(int status) {
    if (!YSE::System().leftThreadsBehind())
        return status;
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}

// Reads the recording a command names, from the folder the game was started in; a line on
// standard error where it is not one.
static std::optional<Recording> recordingNamed(const char* path) {
    Recording game;
    const std::string why = loadGame(path, game);
    if (why.empty())
        return game;
    std::cerr << "vantrel: " << path << " is not a game this build plays: " << why << std::endl;
    return std::nullopt;
}

// Plays a recording headless, with no window, GL, sound or display, and says how it ended.
static int verify(const char* path) {
    const std::optional<Recording> game = recordingNamed(path);
    if (!game)
        return 1;
    Replay::Outcome outcome;
    const std::string why = Replay::verify(*game, outcome);
    if (!why.empty()) {
        std::cerr << "vantrel: " << path << " does not prove its score: " << why << std::endl;
        return 1;
    }
    std::cout << "score " << outcome.score << "\nlives " << outcome.lives << "\nsteps "
              << outcome.steps << "\nstate " << std::hex << std::setw(16) << std::setfill('0')
              << outcome.stateHash << std::endl;
    return 0;
}

int main(int argc, char** argv) {
    sendDiagnosticsWhereSeen();
    try {
        if (argc == 3 && std::strcmp(argv[1], "--verify") == 0)
            return verify(argv[2]);
        std::optional<Recording> replayed;
        if (argc == 3 && std::strcmp(argv[1], "--replay") == 0 &&
            !(replayed = recordingNamed(argv[2])))
            return 1;
        YSE::System().quietLibraries();
        enterGameFolder();
        if (!init())
            return endWith(1);
        if (replayed)
            GameplayMenu::startReplay(*replayed, "SCORE: " + std::to_string(replayed->finalScore),
                                      Screen::title);
        runFrameLoop();
        shutdown();
        return endWith(0);
    } catch (const std::bad_alloc&) {
        endForWantOfMemory();
    }
}
