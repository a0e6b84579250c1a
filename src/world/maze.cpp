#include "world/maze.h"

#include "render/camera.h"
#include "world/hexcorner.h"
#include "world/mazecell.h"
#include "world/random.h"
#include "world/resourceblock.h"
#include "world/rprism.h"

#include <algorithm>
#include <cmath>
#include <limits>

Maze::SecondsClock Maze::secondsNow = [] { return std::time(nullptr); };

namespace {

// Column and row steps to the neighbour in each direction; odd columns sit half a cell lower.
constexpr int oddColumnSteps[6][2] = {{1, 0}, {0, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
constexpr int evenColumnSteps[6][2] = {{1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {0, -1}, {1, 0}};

// The order in which the carving lists a cell's directions.
constexpr int carvingOrder[6] = {0, 1, 2, 5, 4, 3};

constexpr int maxPickups = 3;
constexpr int exitGroupColumns = 7;

} // namespace

Maze::Maze(int columns, int rows, float cellSize, float cornerScale)
    : Maze(columns, rows, cellSize, cornerScale, static_cast<uint32_t>(secondsNow())) {}

Maze::Maze(int columns, int rows, float cellSize, float cornerScale, uint32_t seconds)
    : columns(columns), rows(rows), cellSize(cellSize), cornerScale(cornerScale), seconds(seconds) {
    buildCells();
    carve();
    openExits();
    placePickups();
}

Maze::~Maze() {
    for (MazeCell* cell : cells)
        delete cell;
    for (ResourceBlock* block : blocks)
        delete block;
}

float Maze::columnStep() const {
    const float a = MazeCell::apothem(cellSize);
    return cellSize + std::sqrt(cellSize * cellSize - a * a);
}

void Maze::buildCells() {
    const float a = MazeCell::apothem(cellSize);
    const float step = columnStep();
    const int count = columns * rows;
    cells.reserve(count);
    for (int i = 0; i < count; i++) {
        const int c = i % columns;
        const int r = i / columns;
        const float x = c * step;
        const float y = c % 2 == 0 ? 2 * r * a + a : 2 * r * a;
        MazeCell* cell = new MazeCell(glm::vec3(x, y, 0.0f), 1.0f, cellSize);
        cell->cornerScale = cornerScale;
        const float cornerSize = cellSize * cornerScale;
        for (HexCorner* corner : cell->corners)
            corner->scale = glm::vec3(cornerSize, cornerSize, 1.0f);
        cells.push_back(cell);
    }
}

int Maze::neighbour(int cell, int direction) const {
    const int c = cell % columns;
    const int r = cell / columns;
    const int(*steps)[2] = c % 2 == 0 ? evenColumnSteps : oddColumnSteps;
    const int column = c + steps[direction][0];
    const int row = r + steps[direction][1];
    if (column < 0 || column >= columns || row < 0 || row >= rows)
        return -1;
    return row * columns + column;
}

void Maze::carve() {
    const int total = columns * rows;
    const int start = (rows / 2) * columns + columns / 2;
    stack.clear();
    stack.push_back(start);
    cells[start]->visited = true;
    // A packed copy of the visited marks for the neighbour checks, and their count kept as cells
    // are marked: each step then costs the same however large the maze is.
    std::vector<bool> visited(total, false);
    visited[start] = true;
    int visitedCount = 1;

    uint32_t t = 0;
    uint32_t seenVisited = 0;
    do {
        t++;
        Random random(seconds + t * seenVisited);
        const int current = stack.back();
        int choices[6];
        int choiceCount = 0;
        for (int direction : carvingOrder) {
            const int next = neighbour(current, direction);
            if (next >= 0 && !visited[next])
                choices[choiceCount++] = direction;
        }
        if (choiceCount == 0) {
            stack.pop_back();
        } else {
            const int direction = choices[random.next() % static_cast<uint32_t>(choiceCount)];
            const int next = neighbour(current, direction);
            cells[current]->openFlag(direction) = true;
            cells[next]->openFlag((direction + 3) % 6) = true;
            cells[next]->visited = true;
            visited[next] = true;
            visitedCount++;
            stack.push_back(next);
        }
        seenVisited = static_cast<uint32_t>(visitedCount);
    } while (visitedCount != total);
}

void Maze::openExits() {
    for (int j = 0; j < columns; j += exitGroupColumns) {
        Random random(seconds + 64u * static_cast<uint32_t>(j));
        cells[random.next() % static_cast<uint32_t>(columns)]->openBottom = true;
    }
}

void Maze::placePickups() {
    const auto closedTops =
        std::count_if(cells.begin(), cells.end(), [](MazeCell* cell) { return !cell->openTop; });
    const int wanted = static_cast<int>(std::min<std::ptrdiff_t>(closedTops, maxPickups));
    const float a = MazeCell::apothem(cellSize);

    uint32_t t = 0;
    int placed = 0;
    while (placed < wanted) {
        t++;
        // Every attempt has a seed of its own, so a rejected draw is followed by another.
        Random random(t + 8u * seconds * static_cast<uint32_t>(placed));
        const MazeCell* cell = cells[random.next() % static_cast<uint32_t>(cells.size())];
        if (cell->openTop)
            continue;
        ResourceBlock* block = new ResourceBlock(
            cell->position, glm::vec3(static_cast<float>(cell->size * 0.6666666666666666),
                                      static_cast<float>(cell->size * 0.2), blockDepth));
        // Turned half a turn so that it hangs from the inner face of the top wall.
        block->rotation.z = 3.14159f;
        block->position.y = cell->walls[4]->position.y + 2 * a - cell->walls[0]->scale.y;
        const bool taken = std::any_of(blocks.begin(), blocks.end(), [block](ResourceBlock* other) {
            return other->position.x == block->position.x && other->position.y == block->position.y;
        });
        if (taken) {
            delete block;
            continue;
        }
        blocks.push_back(block);
        placed++;
    }
}

// The hexagons tile the plane around their centres, so the cell holding a point is the one whose
// centre is nearest: in one of the two columns on either side of it, in the row of that column
// whose centre is nearest in y (odd columns sit half a cell lower). Beyond the maze's edges this
// is the cell the grid would have there.
glm::ivec2 Maze::cellAt(float x, float y) const {
    const float a = MazeCell::apothem(cellSize);
    const float step = columnStep();
    const int left = static_cast<int>(std::floor(x / step));
    glm::ivec2 nearest(left, 0);
    float nearestDistance = std::numeric_limits<float>::infinity();
    for (int column : {left, left + 1}) {
        const float rowZeroY = column % 2 == 0 ? a : 0.0f;
        const int row = static_cast<int>(std::floor((y - rowZeroY) / (2 * a) + 0.5f));
        const float dx = x - column * step;
        const float dy = y - (2 * row * a + rowZeroY);
        const float distance = dx * dx + dy * dy;
        if (distance < nearestDistance) {
            nearest = glm::ivec2(column, row);
            nearestDistance = distance;
        }
    }
    return nearest;
}

std::vector<MazeCell*> Maze::cellsNear(int columnExtent, int rowExtent, float x, float y) const {
    const glm::ivec2 own = cellAt(x, y);
    const int c0 = own.x;
    const int r0 = own.y;
    std::vector<MazeCell*> near;
    for (int column = c0 - columnExtent; column < c0 + columnExtent; column++) {
        for (int row = r0 - rowExtent; row < r0 + rowExtent; row++) {
            if (column >= 0 && column < columns && row >= 0 && row < rows)
                near.push_back(cells[row * columns + column]);
        }
    }
    return near;
}

void Maze::markCellsAround(const Sprite* sprite) {
    for (MazeCell* cell : cellsNear(1, 1, sprite->position.x, sprite->position.y))
        cell->setColor(64.0f / 255.0f, 80.0f / 255.0f, 70.0f / 255.0f);
}

void Maze::draw(Camera* camera) {
    for (MazeCell* cell : cellsNear(3, 3, camera->position.x, camera->position.y))
        cell->draw(camera);
    for (ResourceBlock* block : blocks)
        block->draw(camera);
}
