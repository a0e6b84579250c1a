#include "scratchtree.h"
#include "wholegame.h"

#include "app/globals.h"
#include "app/registry.h"
#include "app/source.h"
#include "audio/soundbank.h"
#include "audio/yse.h"
#include "render/button.h"
#include "render/texturedquad.h"
#include "scenes/scorefile.h"
#include "scenes/startupmenu.h"
#include "text/glyphset.h"
#include "world/maze.h"
#include "world/rectanglemesh.h"
#include "world/resourceblock.h"
#include "world/ship.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <malloc.h>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_UNDER_ASAN 1
#endif
#endif
#ifdef SOAK_UNDER_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace {

constexpr int rounds = 10;
// Each round: one game that clears this many mazes in a row, one lost at once.
constexpr int mazesInARow = 10;
constexpr int tablesPerRound = 5;
constexpr int transitionUpdates = 300;
// Every this many updates of a transition is a whole frame, drawn and swapped.
constexpr int transitionFrameEvery = 30;

struct Memory {
    long residentKb = 0;
    size_t heapBytes = 0; // what the program holds in allocated blocks, not what malloc has kept
};

Memory measure() {
    Memory memory;
#ifndef SOAK_UNDER_ASAN
    // Blocks freed but kept by malloc for reuse go back first, so that resident memory follows
    // what the game holds rather than where the heap's high-water mark happens to be.
    malloc_trim(0);
#endif
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    memory.residentKb = resident * (sysconf(_SC_PAGESIZE) / 1024);
#ifdef SOAK_UNDER_ASAN
    memory.heapBytes = __sanitizer_get_current_allocated_bytes();
#else
    // Large blocks get pages of their own, and one may move between those and the heap.
    const struct mallinfo2 info = mallinfo2();
    memory.heapBytes = info.uordblks + info.hblkhd;
#endif
    return memory;
}

// What start-up made and shutdown has not let go of.
std::vector<std::string> stillHeld() {
    std::vector<std::string> held;
    auto check = [&](const void* object, const std::string& name) {
        if (object)
            held.push_back(name);
    };
    check(quadVertexBuffer, "quadVertexBuffer");
    check(quadIndexBuffer, "quadIndexBuffer");
    check(quadVertexArray, "quadVertexArray");
    check(quadShader, "quadShader");
    check(rectangleVertexBuffer, "rectangleVertexBuffer");
    check(rectangleIndexBuffer, "rectangleIndexBuffer");
    check(rectangleVertexArray, "rectangleVertexArray");
    check(rectangleShader, "rectangleShader");
    for (int code = 0; code < glyphTableSize; code++)
        check(glyphTextures[code], "glyph " + std::to_string(code));
    check(textShader, "textShader");
    for (size_t id = 0; id < scenes.size(); id++)
        check(scenes[id], "scene " + std::to_string(id));
    for (size_t id = 0; id < controllers.size(); id++)
        check(controllers[id], "controller " + std::to_string(id));
    check(window, "window");
    check(SoundBank, "SoundBank");
    check(currentMaze, "currentMaze");
    check(playerShip, "playerShip");
    return held;
}

double growth(double before, double after) {
    return (after - before) / before;
}

// The name of game `game`: three letters that differ from game to game.
std::string nameOf(int game) {
    return {char('A' + game % 26), char('A' + (game / 26 + 7) % 26), char('A' + (game + 3) % 26)};
}

// The whole game, played through the same callbacks the window would call.
class Soak : public WholeGame {
  protected:
    // An update without drawing: the scenes, the controllers and the sound engine.
    void update() {
        updateActive();
        YSE::System().update();
    }

    void clickTitleButton(Button& button) {
        button.onMouseAt(button.position.x, button.position.y, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);
        frame();
        button.onMouseAt(button.position.x, button.position.y, GLFW_MOUSE_BUTTON_LEFT,
                         GLFW_RELEASE);
    }

    void key(int key, int action) { keyCallback(window, key, 0, action, 0); }

    void startGame() {
        ASSERT_EQ(activeScene(), 0);
        clickTitleButton(*title().startButton);
        frames(3);
        ASSERT_EQ(activeScene(), 1) << "the start button did not start a game";
        ASSERT_EQ(playerShip->lives, 3);
    }

    // Every pickup taken and the ship past its starting line: the exit rule, then the whole
    // transition, back into the next, larger maze.
    void clearMaze() {
        ASSERT_EQ(activeScene(), 1);
        const int before = score;
        const int cells = currentMaze->columns + currentMaze->rows;
        for (ResourceBlock* block : currentMaze->blocks)
            delete block;
        currentMaze->blocks.clear();
        playerShip->position.y = -40.0f;
        playerShip->velocity = PolarVector{};
        frame();
        ASSERT_EQ(activeScene(), 3) << "the exit rule did not hold";
        ASSERT_EQ(score, before + 130);
        for (int i = 1; i < transitionUpdates; i++) {
            if (i % transitionFrameEvery == 0)
                frame();
            else
                update();
        }
        ASSERT_EQ(activeScene(), 3) << "the transition ended early";
        update();
        ASSERT_EQ(activeScene(), 1) << "the transition did not end after its 300th update";
        ASSERT_EQ(currentMaze->columns + currentMaze->rows, cells + 1);
        frames(5);
    }

    void loseGame(const std::string& name) {
        ASSERT_EQ(activeScene(), 1);
        const int finalScore = score;
        playerShip->lives = 0;
        frames(2);
        ASSERT_EQ(activeScene(), 2) << "no game-over screen";
        for (char letter : name) {
            key(GLFW_KEY_A + (letter - 'A'), GLFW_PRESS);
            frame();
            key(GLFW_KEY_A + (letter - 'A'), GLFW_RELEASE);
        }
        key(GLFW_KEY_ENTER, GLFW_PRESS);
        frame();
        key(GLFW_KEY_ENTER, GLFW_RELEASE);
        ASSERT_EQ(activeScene(), 0) << "Enter did not submit the name " << name;
        ASSERT_EQ(score, 0);
        std::string saved = ScratchTree::readFile(tree.assets() / "scores.txt");
        ASSERT_NE(saved.find(name + " " + std::to_string(finalScore)), std::string::npos)
            << "the new row is not in the file: " << saved;
        frames(2);
    }

    void openTable() {
        ASSERT_EQ(activeScene(), 0);
        clickTitleButton(*title().highScoresButton);
        frames(3);
        ASSERT_EQ(activeScene(), 4) << "the high-score button did not open the table";
        key(GLFW_KEY_SPACE, GLFW_PRESS);
        key(GLFW_KEY_SPACE, GLFW_RELEASE);
        frame();
        ASSERT_EQ(activeScene(), 0) << "a key release did not leave the table";
    }

    void playRound() {
        ASSERT_NO_FATAL_FAILURE(startGame());
        for (int maze = 0; maze < mazesInARow; maze++)
            ASSERT_NO_FATAL_FAILURE(clearMaze());
        ASSERT_NO_FATAL_FAILURE(loseGame(nameOf(gamesPlayed++)));
        ASSERT_NO_FATAL_FAILURE(startGame());
        ASSERT_NO_FATAL_FAILURE(loseGame(nameOf(gamesPlayed++)));
        for (int table = 0; table < tablesPerRound; table++)
            ASSERT_NO_FATAL_FAILURE(openTable());
    }

    int gamesPlayed = 0;
};

} // namespace

TEST_F(Soak, HundredMazesTwentyGamesFiftyTablesThenACleanShutdown) {
    frames(10);
    ASSERT_NO_FATAL_FAILURE(playRound());
    const Memory first = measure();
    for (int round = 1; round < rounds; round++)
        ASSERT_NO_FATAL_FAILURE(playRound());
    const Memory last = measure();

    std::cout << "After the first round: " << first.residentKb << " KiB resident, "
              << first.heapBytes << " bytes on the heap\n"
              << "After round " << rounds << ": " << last.residentKb << " KiB resident, "
              << last.heapBytes << " bytes on the heap" << std::endl;
    EXPECT_LT(growth(first.heapBytes, last.heapBytes), 0.02);
#ifndef SOAK_UNDER_ASAN
    // The address checker holds freed blocks back for a while, so there only the heap counts.
    EXPECT_LT(growth(first.residentKb, last.residentKb), 0.05);
#endif

    // Each new score went above the equal ones before it: the long games newest first, then the
    // games lost at once, newest first.
    const std::string saved = ScratchTree::readFile(tree.assets() / "scores.txt");
    EXPECT_TRUE(std::regex_match(saved, std::regex("([A-Z]{3} -?[0-9]+){20}"))) << saved;
    ScoreTable table;
    loadScores(table);
    for (int row = 0; row < rounds; row++) {
        const int round = rounds - 1 - row;
        EXPECT_EQ(table[row].name, nameOf(2 * round)) << "row " << row;
        EXPECT_EQ(table[row].score, mazesInARow * 130) << "row " << row;
        EXPECT_EQ(table[rounds + row].name, nameOf(2 * round + 1)) << "row " << rounds + row;
        EXPECT_EQ(table[rounds + row].score, 0) << "row " << rounds + row;
    }

    // Shutdown lets go of all of it; the leak check of the sanitizer build then tells that each
    // object was freed rather than forgotten.
    shutDown();
    EXPECT_EQ(stillHeld(), std::vector<std::string>{});
}
