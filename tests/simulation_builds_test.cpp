// The simulation gives the same state, bit for bit, in the desktop build and in another build,
// named by VANTREL_OTHER_BUILD: the browser's WebAssembly run by Node ("web", after
// scripts/web --build-only) or the Windows build run by Wine ("windows", after scripts/windows
// --build-only, with its WINEPREFIX): long games with many wall hits, pickups and cleared mazes
// end in the same hash.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Game {
    const char* name;
    const char* arguments; // steps, growth seed, first second, autopilot seed; or trig, count
};

const Game games[] = {
    {"a hundred thousand steps", "100000 1 1700000000 7"},
    {"another autopilot", "150000 1 1700000000 8"},
    {"other seeds", "120000 2027 4000000000 99"},
    {"the clock at zero", "100000 5 0 1"},
};

// The games above turn few distinct angles, most of them rounded to float on the way: the
// trigonometry itself is compared over many more.
const Game sweeps[] = {{"a million angles", "trig 1000000"}};

std::string output(const std::string& command) {
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return text;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe))
        text += buffer;
    pclose(pipe);
    // Windows ends its lines with a carriage return too.
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// How the other build's simrun is started, and the script that makes it.
struct OtherBuild {
    const char* runner;
    const char* path;
    const char* script;
};

OtherBuild otherBuild() {
    const char* name = std::getenv("VANTREL_OTHER_BUILD");
    if (name && std::string(name) == "windows")
        return {"wine", "build-windows/simrun.exe", "scripts/windows --build-only"};
    return {"node", "build-web/simrun.js", "scripts/web --build-only"};
}

class SameInBothBuilds : public ::testing::TestWithParam<Game> {};

TEST_P(SameInBothBuilds, SameHashNativelyAndInTheOtherBuild) {
    const OtherBuild other = otherBuild();
    const fs::path simrun = fs::path(VANTREL_SOURCE_DIR) / other.path;
    ASSERT_TRUE(fs::exists(simrun)) << "make the other build first: " << other.script;
    const std::string arguments = GetParam().arguments;
    const std::string desktop = output(std::string(VANTREL_SIMRUN) + " " + arguments);
    const std::string elsewhere = output(std::string(other.runner) + " " + simrun.string() + " " +
                                         arguments + " 2>/dev/null");
    ASSERT_NE(desktop.find(" hash "), std::string::npos) << desktop;
    EXPECT_EQ(elsewhere, desktop);
    if (desktop.rfind("trig", 0) == 0)
        return;
    unsigned wallHits = 0, pickups = 0, cleared = 0;
    ASSERT_EQ(std::sscanf(desktop.c_str() + desktop.find("wall hits"),
                          "wall hits %u pickups %u cleared %u", &wallHits, &pickups, &cleared),
              3)
        << desktop;
    // Three lives a game: the hits come from many games, the clears from the few flown with care.
    EXPECT_GT(wallHits, 250u) << "the games should hit many walls";
    EXPECT_GE(pickups, 10u) << "the games should take pickups";
    EXPECT_GE(cleared, 2u) << "the games should clear mazes and go on to the next";
}

std::string caseName(const ::testing::TestParamInfo<Game>& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Games, SameInBothBuilds, ::testing::ValuesIn(games), caseName);
INSTANTIATE_TEST_SUITE_P(Trig, SameInBothBuilds, ::testing::ValuesIn(sweeps), caseName);

} // namespace
