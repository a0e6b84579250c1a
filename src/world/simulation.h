#pragma once

#include "world/stepinput.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>

class Maze;
class Ship;

// What one step of play brought about, for the scenes' sounds and pictures.
struct StepEvents {
    bool wallHit, pickup, cleared, newMaze, over;
    bool thrusting;
};

// The rules of play in steps of 1/60 s, with no window, GL or sound: the ship's motion, hits
// and bounces, lives, pickups, the score, clearing a maze, the transition's steps and the next
// maze. A game is its seeds and one StepInput per step; the same ones give the same game, bit
// for bit, in every build.
class Simulation {
  public:
    // Where each maze's seconds come from (read once per maze), and the seed of the growth draw.
    struct Seeds {
        std::function<uint32_t()> mazeSeconds;
        uint32_t growthSeed;
    };
    enum class Phase { flying, betweenMazes, over };

    // A game of its own: the first maze and a new ship.
    explicit Simulation(Seeds seeds);
    // A game in the maze and ship that `maze` and `ship` hold and own (the live game's). Flying,
    // it replaces what they hold by the first maze and a new ship; between mazes it plays on
    // with what they hold, building a ship when there is none.
    Simulation(Seeds seeds, Maze*& maze, Ship*& ship, Phase start);
    ~Simulation();
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    StepEvents step(StepInput input);
    // Starts the steps between two mazes, as clearing a maze does.
    void beginTransition();

    Phase phase() const;
    int score() const;
    int lives() const;
    uint64_t steps() const;
    // A hash of everything the rules read and write.
    uint64_t stateHash() const;
    const Maze& maze() const;
    const Ship& ship() const;
    // Where the ship's own move took it in the last flying step, before any bounce or the exit
    // rule moved it: the point the game camera follows.
    glm::vec3 movedTo() const;

    // How many steps the transition between two mazes takes.
    static constexpr int transitionSteps = 300;

  private:
    void startGame();
    void fly(StepInput input, StepEvents& events);
    bool hitWall(Ship& ship);
    bool collectPickup(Ship& ship);
    void passTransition(StepEvents& events);
    void buildNextMaze();

    Seeds seeds;
    Maze* ownMaze = nullptr;
    Ship* ownShip = nullptr;
    Maze*& mazeSlot;
    Ship*& shipSlot;
    Phase current;
    int points = 0;
    int stepsBetweenMazes = 0;
    uint64_t stepCount = 0;
    glm::vec3 moved{0.0f};
};
