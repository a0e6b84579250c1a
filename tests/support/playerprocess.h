#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include <sys/types.h>

// The ordinary user and group that score file tests run as: root writes whatever the modes say.
constexpr uid_t playerId = 65534;

struct PlayerResult {
    bool done = false;
    std::string output;
    std::string errors;
};

// Variables to set for the player; an empty value unsets one.
using Environment = std::map<std::string, std::string>;

// Runs `action` in a child process as the player, from the current folder, with a umask of 022
// and the given environment; `done` is what it returned. Its output streams go to files in
// `scratch` and come back in the result.
PlayerResult asPlayer(const std::filesystem::path& scratch, const Environment& env,
                      const std::function<bool()>& action);

// Starts `action` as the player in a child process the same way without waiting for it, its
// output streams thrown away; returns the process id. The exit code is 0 where `action` returned
// true.
pid_t startAsPlayer(const Environment& env, const std::function<bool()>& action);
