#pragma once

#include <vector>

class Camera;
class MazeCell;
class ResourceBlock;
class Sprite;

// A random maze of hexagonal cells, built completely by its constructor.
class Maze {
  public:
    Maze(int columns, int rows, float cellSize, float cornerScale);
    ~Maze();
    Maze(const Maze&) = delete;
    Maze& operator=(const Maze&) = delete;

    void draw(Camera* camera);
    std::vector<MazeCell*> cellsNear(int columnExtent, int rowExtent, float x, float y) const;
    void markCellsAround(const Sprite* sprite);

    int columns;
    int rows;
    float cellSize;
    float blockDepth = 0.5f;
    float cornerScale;
    std::vector<MazeCell*> cells;
    std::vector<ResourceBlock*> blocks;
    std::vector<int> stack;
};
