#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <ctime>
#include <vector>

class Camera;
class MazeCell;
class ResourceBlock;
class Sprite;

// A random maze of hexagonal cells, built completely by its constructor.
class Maze {
  public:
    // Seeded by the current second.
    Maze(int columns, int rows, float cellSize, float cornerScale);
    // Seeded by the given second: the same second, the same maze.
    Maze(int columns, int rows, float cellSize, float cornerScale, uint32_t seconds);
    ~Maze();
    Maze(const Maze&) = delete;
    Maze& operator=(const Maze&) = delete;

    void draw(Camera* camera);
    std::vector<MazeCell*> cellsNear(int columnExtent, int rowExtent, float x, float y) const;
    void markCellsAround(const Sprite* sprite);

    // Where a maze reads the current time in seconds that seeds its generator, once per maze: the
    // clock in the game, replaceable so tests can build the mazes of chosen seconds.
    using SecondsClock = std::time_t (*)();
    static SecondsClock secondsNow;

    int columns;
    int rows;
    float cellSize;
    float blockDepth = 0.5f;
    float cornerScale;
    std::vector<MazeCell*> cells;
    std::vector<ResourceBlock*> blocks;
    std::vector<int> stack;

  private:
    void buildCells();
    void carve();
    void openExits();
    void placePickups();
    // The cell next to `cell` in `direction`, or -1 outside the grid.
    int neighbour(int cell, int direction) const;
    // Column and row of the cell that holds the point.
    glm::ivec2 cellAt(float x, float y) const;
    // Horizontal distance between neighbouring columns.
    float columnStep() const;

    // The second that seeds every draw of this maze.
    uint32_t seconds;
};
