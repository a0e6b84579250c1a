/*
 * Checks how mazes are carved, opened to the outside, stocked with pickups, searched by position
 * and drawn. MazeTest replaces the maze's clock with a fake one, since the second of construction
 * seeds the random draws. Helpers work out neighbours from cell indices alone, and
 * expectWellFormed and expectedMaze build on them to judge a maze independently of its own
 * neighbour logic. Some tests check general rules over many sizes and seconds, others compare with
 * a rebuilt or pinned maze, and the last ones need the GL context of the base fixture to read
 * pixels.
 */
#include "world_fixture.h"

#include "world/maze.h"
#include "world/mazecell.h"
#include "world/random.h"
#include "world/resourceblock.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <memory>
#include <queue>
#include <set>
#include <vector>

namespace {

// Maze::secondsNow is pointed at the function below, so the second lives in a variable that a test
// can change between two mazes.
std::time_t fakeSeconds = 0;
std::time_t readFakeSeconds() {
    return fakeSeconds;
}

// Mazes built at a chosen second of the clock.
class MazeTest : public WorldGLTest {
  protected:
    void SetUp() override {
        WorldGLTest::SetUp();
        // The clock is a class-wide pointer: it is kept before being replaced so that TearDown can
        // put it back. The second is set anew for each test because several of them move it.
        realClock = Maze::secondsNow;
        Maze::secondsNow = readFakeSeconds;
        fakeSeconds = 1700000000;
    }
    void TearDown() override {
        Maze::secondsNow = realClock;
        WorldGLTest::TearDown();
    }

    Maze::SecondsClock realClock = nullptr;
};

// The neighbour of cell i in direction d by the index formulas, or -1 outside the grid.
int neighbourByIndex(int i, int d, int columns, int rows) {
    const int c = i % columns;
    // Directions 0 and 5 lead to the column on the right, 2 and 3 to the left one, 1 up and 4
    // down. Even columns stand half a cell higher, so the same direction needs another step: with
    // 5 columns, direction 0 leads from cell 6 (column 1) to 7 in the same row, but from cell 7
    // (column 2) to 13 in the row above.
    const int oddSteps[6] = {1, columns, -1, -columns - 1, -columns, -columns + 1};
    const int evenSteps[6] = {columns + 1, columns, columns - 1, -1, -columns, 1};
    const int columnChange[6] = {1, 0, -1, -1, 0, 1};
    const int n = i + (c % 2 ? oddSteps[d] : evenSteps[d]);
    // The index alone would miss a step over the side edge. With 5 columns, direction 5 from cell
    // 4 gives 5, a valid index at the other end of the next row; its column, 4 + 1 = 5, shows that
    // it is outside.
    const int column = c + columnChange[d];
    if (column < 0 || column >= columns || n < 0 || n >= columns * rows)
        return -1;
    return n;
}

int passageCount(const Maze& maze) {
    int count = 0;
    // Only directions 0 to 2 are looked at, because 3 to 5 are the same passages seen from the
    // other side. Exits have no neighbour and are not counted.
    for (int i = 0; i < static_cast<int>(maze.cells.size()); i++)
        for (int d = 0; d < 3; d++)
            if (neighbourByIndex(i, d, maze.columns, maze.rows) >= 0 && maze.cells[i]->isOpen(d))
                count++;
    return count;
}

int reachableFromFirstCell(const Maze& maze) {
    // A breadth-first walk through open walls. A cell is marked when it is queued, not when it is
    // taken out, so it enters the queue and the count once.
    std::vector<bool> seen(maze.cells.size(), false);
    std::queue<int> waiting;
    waiting.push(0);
    seen[0] = true;
    int count = 0;
    while (!waiting.empty()) {
        const int i = waiting.front();
        waiting.pop();
        count++;
        for (int d = 0; d < 6; d++) {
            const int n = neighbourByIndex(i, d, maze.columns, maze.rows);
            if (n >= 0 && maze.cells[i]->isOpen(d) && !seen[n]) {
                seen[n] = true;
                waiting.push(n);
            }
        }
    }
    return count;
}

std::vector<int> exitColumns(const Maze& maze) {
    std::vector<int> exits;
    // Row 0 is the bottom row, so its cell indices are the column numbers.
    for (int c = 0; c < maze.columns; c++)
        if (maze.cells[c]->openBottom)
            exits.push_back(c);
    return exits;
}

// The cell a pickup hangs in: the one straight above its origin.
int pickupCell(const Maze& maze, const ResourceBlock* block) {
    // The column must match exactly, and the height may differ by less than the cell size. For
    // size 30 a pickup hangs about 19.4 above its own cell's centre and 32.6 below the next one's,
    // so just one cell fits.
    for (int i = 0; i < static_cast<int>(maze.cells.size()); i++) {
        const MazeCell* cell = maze.cells[i];
        if (cell->position.x == block->position.x &&
            std::fabs(cell->position.y - block->position.y) < cell->size)
            return i;
    }
    return -1;
}

// The rules that hold for a maze of whatever size and second. Its ASSERTs leave only this helper,
// so a caller that wants to stop has to ask for failures itself.
void expectWellFormed(const Maze& maze) {
    const int cellCount = maze.columns * maze.rows;
    ASSERT_EQ(static_cast<int>(maze.cells.size()), cellCount);
    for (const MazeCell* cell : maze.cells)
        EXPECT_TRUE(cell->visited);

    // Both sides of a passage open together; walls towards the outside stay closed but for
    // the exits in the bottom wall of the bottom row.
    for (int i = 0; i < cellCount; i++) {
        for (int d = 0; d < 6; d++) {
            const int n = neighbourByIndex(i, d, maze.columns, maze.rows);
            if (n >= 0) {
                // Opposite directions are three apart: the wall in direction 5 of one cell is the
                // wall in direction 2 of its neighbour.
                EXPECT_EQ(maze.cells[i]->isOpen(d), maze.cells[n]->isOpen((d + 3) % 6))
                    << "cell " << i << " direction " << d;
            } else if (!(d == 4 && i < maze.columns)) {
                EXPECT_FALSE(maze.cells[i]->isOpen(d)) << "cell " << i << " direction " << d;
            }
        }
    }
    // One passage fewer than cells, together with every cell being reachable, means that the
    // passages form a tree: there is exactly one way between two cells and no loop.
    EXPECT_EQ(passageCount(maze), cellCount - 1);
    EXPECT_EQ(reachableFromFirstCell(maze), cellCount);

    // One draw for each started group of seven columns: 7 columns give 13 / 7 = 1, 8 give 14 / 7 =
    // 2. Two draws may hit the same column, so this is an upper limit.
    const size_t exitDraws = (maze.columns + 6) / 7;
    EXPECT_GE(exitColumns(maze).size(), 1u);
    EXPECT_LE(exitColumns(maze).size(), exitDraws);

    // A pickup needs a closed top wall to hang from, so a maze with fewer than three such cells
    // gets fewer pickups.
    const auto closedTops = std::count_if(maze.cells.begin(), maze.cells.end(),
                                          [](const MazeCell* cell) { return !cell->openTop; });
    EXPECT_EQ(static_cast<long>(maze.blocks.size()), std::min<long>(closedTops, 3));
    std::set<int> pickupCells;
    for (const ResourceBlock* block : maze.blocks) {
        const int i = pickupCell(maze, block);
        ASSERT_GE(i, 0);
        EXPECT_FALSE(maze.cells[i]->openTop) << "pickup in cell " << i;
        pickupCells.insert(i);
    }
    // The set drops duplicates, so equal sizes mean that no two pickups share a cell.
    EXPECT_EQ(pickupCells.size(), maze.blocks.size());
}

TEST_F(MazeTest, FirstMazeOfTheGame) {
    Maze maze(5, 3, 30.0f, 0.4f);
    ASSERT_EQ(maze.cells.size(), 15u);
    // Columns are 1.5 cell sizes apart, 45 for size 30, and rows two apothems, 51.96. Even columns
    // are raised by one apothem, which is why cell 0 is higher than cell 1.
    EXPECT_FLOAT_EQ(maze.cells[0]->position.x, 0.0f);
    EXPECT_FLOAT_EQ(maze.cells[0]->position.y, 25.980747f);
    EXPECT_FLOAT_EQ(maze.cells[1]->position.x, 45.000027f);
    EXPECT_FLOAT_EQ(maze.cells[1]->position.y, 0.0f);
    EXPECT_FLOAT_EQ(maze.cells[5]->position.x, 0.0f);
    EXPECT_FLOAT_EQ(maze.cells[5]->position.y, 77.94224f);
    ASSERT_FALSE(maze.stack.empty());
    // The front of the stack is the first cell carved from, and it is still there after
    // construction: (3 / 2) * 5 + 5 / 2 = 7 in whole numbers.
    EXPECT_EQ(maze.stack.front(), 7) << "carving starts in column 2, row 1";
    EXPECT_EQ(passageCount(maze), 14);
    EXPECT_EQ(exitColumns(maze).size(), 1u);
    EXPECT_EQ(maze.blocks.size(), 3u);
    EXPECT_EQ(maze.blockDepth, 0.5f);
    expectWellFormed(maze);
}

TEST_F(MazeTest, TitleMazeStartsCarvingInCell21) {
    Maze maze(6, 6, 15.0f, 0.4f);
    // The middle cell again: (6 / 2) * 6 + 6 / 2 = 21.
    EXPECT_EQ(maze.stack.front(), 21);
    expectWellFormed(maze);
}

TEST_F(MazeTest, WellFormedForManySecondsAndSizes) {
    // Single rows, columns and cells are among them, where many directions lead outside and dead
    // ends come at once.
    const int sizes[][2] = {{1, 1}, {1, 5}, {5, 1},  {2, 2},  {5, 3}, {6, 6},
                            {7, 4}, {8, 3}, {13, 9}, {15, 2}, {4, 11}};
    for (const auto& size : sizes) {
        for (int second = 0; second < 25; second++) {
            fakeSeconds = 1700000000 + second * 37;
            SCOPED_TRACE(testing::Message()
                         << size[0] << " x " << size[1] << " at " << fakeSeconds);
            Maze maze(size[0], size[1], 30.0f, 0.4f);
            expectWellFormed(maze);
            // Stops at the first bad maze, whose size and second the trace names, instead of
            // repeating the failure for the rest.
            if (testing::Test::HasFailure())
                return;
        }
    }
}

// The whole construction redone from the rules with the index formulas, to hold the maze to
// its seeding: carving, exits and pickup cells.
struct ExpectedMaze {
    // For each cell, whether its wall in each of the six directions is open.
    std::vector<std::array<bool, 6>> open;
    std::vector<int> pickupCells;
};

// Draws must come in the same order and from the same seeds as the maze's own, or the results part
// ways. Seeds are unsigned 32-bit sums and products, which wrap round.
ExpectedMaze expectedMaze(int columns, int rows, uint32_t seconds) {
    const int total = columns * rows;
    ExpectedMaze expected{std::vector<std::array<bool, 6>>(total), {}};
    std::vector<bool> visited(total, false);
    // The path from the start to the current cell. Its last entry is carved from next, and dead
    // ends are taken off it.
    std::vector<int> path{(rows / 2) * columns + columns / 2};
    visited[path.back()] = true;
    uint32_t t = 0, v = 0;
    // The body runs before the test, so a single cell also gets one pass: it finds no neighbour,
    // empties the path and ends with one cell visited.
    do {
        t++;
        // Each pass has a generator of its own. In the first v is still 0, so the seed is the
        // second itself; after one carved step t and v are both 2 and the seed is the second plus
        // 4.
        Random random(seconds + t * v);
        const int i = path.back();
        std::vector<int> choices;
        // The order decides the result, because the draw picks by position: from choices 0, 2 and
        // 5 a remainder of 2 picks direction 5.
        for (int d : {0, 1, 2, 5, 4, 3}) {
            const int n = neighbourByIndex(i, d, columns, rows);
            if (n >= 0 && !visited[n])
                choices.push_back(d);
        }
        if (choices.empty()) {
            // A dead end steps back one cell. The visited count stays as it was but t goes on, so
            // the next pass still gets another seed.
            path.pop_back();
        } else {
            const int d = choices[random.next() % choices.size()];
            const int n = neighbourByIndex(i, d, columns, rows);
            // Both sides of the wall are opened, as the neighbour sees it from the opposite
            // direction.
            expected.open[i][d] = expected.open[n][(d + 3) % 6] = true;
            visited[n] = true;
            path.push_back(n);
        }
        // The loop ends as soon as the last cell is visited, without walking back, so the start
        // cell is still on the path.
        v = std::count(visited.begin(), visited.end(), true);
    } while (static_cast<int>(v) != total);

    // One exit draw for columns 0, 7, 14 and so on, with seeds 448 apart. A column drawn twice
    // simply stays open.
    for (int j = 0; j < columns; j += 7) {
        expected.open[Random(seconds + 64u * j).next() % columns][4] = true;
    }

    const int wanted = std::min<int>(3, std::count_if(expected.open.begin(), expected.open.end(),
                                                      [](auto& o) { return !o[1]; }));
    t = 0;
    // This ends because no more pickups are wanted than there are closed tops. The try number t is
    // not reset after a pickup is placed.
    while (static_cast<int>(expected.pickupCells.size()) < wanted) {
        t++;
        // Until the first pickup is placed the product is 0 and the seed is t alone, so the second
        // affects that pickup only through the carved walls.
        Random random(t + 8u * seconds * static_cast<uint32_t>(expected.pickupCells.size()));
        const int i = random.next() % static_cast<unsigned>(total);
        const auto& chosen = expected.pickupCells;
        // Cells with an open top or a pickup already are refused, and the next try draws with a
        // new t.
        if (!expected.open[i][1] && std::find(chosen.begin(), chosen.end(), i) == chosen.end())
            expected.pickupCells.push_back(i);
    }
    return expected;
}

TEST_F(MazeTest, FollowsItsSeedingRules) {
    const int sizes[][2] = {{5, 3}, {6, 6}, {8, 4}, {15, 3}, {3, 9}};
    for (const auto& size : sizes) {
        // Zero and the largest 32-bit value are included so that the wrapping of the seeds is
        // compared too.
        for (uint32_t seconds : {0u, 1u, 1700000000u, 4294967295u}) {
            SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1] << " at " << seconds);
            fakeSeconds = static_cast<std::time_t>(seconds);
            Maze maze(size[0], size[1], 30.0f, 0.4f);
            const ExpectedMaze expected = expectedMaze(size[0], size[1], seconds);
            for (size_t i = 0; i < maze.cells.size(); i++)
                for (int d = 0; d < 6; d++)
                    ASSERT_EQ(maze.cells[i]->isOpen(d), expected.open[i][d])
                        << "cell " << i << " direction " << d;
            std::vector<int> pickupCells;
            for (const ResourceBlock* block : maze.blocks)
                pickupCells.push_back(pickupCell(maze, block));
            // Compared as vectors, so the order in which the pickups were placed counts as well.
            EXPECT_EQ(pickupCells, expected.pickupCells);
        }
    }
}

// The first maze of a game at two chosen seconds, as the game's generator draws it in every
// build: each cell's open walls as bits (direction 0 lowest; 16, the bottom, is the exit in row
// 0) and the cells of the pickups in the order they were placed.
struct PinnedMaze {
    uint32_t seconds;
    int openMasks[15];
    std::vector<int> pickupCells;
};

// To read a mask, split it into powers of two: 41 is 32 + 8 + 1, so directions 5, 3 and 0 are
// open. In the first maze the exit is in column 4, whose mask 26 = 16 + 8 + 2 holds the 16.
const PinnedMaze pinnedMazes[] = {
    {1700000000u, {3, 3, 41, 5, 26, 18, 24, 4, 8, 22, 16, 33, 40, 36, 16}, {7, 12, 10}},
    {0u, {32, 21, 40, 7, 10, 34, 5, 8, 18, 18, 48, 5, 40, 20, 16}, {7, 6, 13}},
};

TEST_F(MazeTest, FirstMazesOfChosenSecondsArePinned) {
    for (const PinnedMaze& pinned : pinnedMazes) {
        SCOPED_TRACE(pinned.seconds);
        // The second is passed as an argument here, not set through the fake clock.
        Maze maze(5, 3, 30.0f, 0.4f, pinned.seconds);
        ASSERT_EQ(maze.cells.size(), 15u);
        for (int i = 0; i < 15; i++)
            EXPECT_EQ(maze.cells[i]->openMask(), pinned.openMasks[i]) << "cell " << i;
        std::vector<int> pickupCells;
        for (const ResourceBlock* block : maze.blocks)
            pickupCells.push_back(pickupCell(maze, block));
        EXPECT_EQ(pickupCells, pinned.pickupCells);
    }
}

TEST_F(MazeTest, SameSecondSameMazeAndOtherSecondsOtherMazes) {
    Maze first(5, 3, 30.0f, 0.4f);
    Maze again(5, 3, 30.0f, 0.4f);
    // Each shape lists the open state of all walls, cell by cell, so equal mazes fall together in
    // the set. Only more than one shape is asked for, since two seconds may happen to give the
    // same maze.
    std::set<std::vector<bool>> shapes;
    auto shapeOf = [](const Maze& maze) {
        std::vector<bool> shape;
        for (const MazeCell* cell : maze.cells)
            for (int d = 0; d < 6; d++)
                shape.push_back(cell->isOpen(d));
        return shape;
    };
    EXPECT_EQ(shapeOf(first), shapeOf(again));
    for (int second = 0; second < 10; second++) {
        fakeSeconds += 1;
        shapes.insert(shapeOf(Maze(5, 3, 30.0f, 0.4f)));
    }
    EXPECT_GT(shapes.size(), 1u);
}

TEST_F(MazeTest, EightColumnsDrawTwoExitsAndSevenOne) {
    for (int columns : {7, 8, 15}) {
        SCOPED_TRACE(columns);
        Maze maze(columns, 2, 30.0f, 0.4f);
        // A set, because two draws may name the same column, which is then a single exit.
        std::set<int> expected;
        for (int j = 0; j < columns; j += 7) {
            expected.insert(Random(static_cast<uint32_t>(fakeSeconds) + 64u * j).next() % columns);
        }
        const std::vector<int> exits = exitColumns(maze);
        EXPECT_EQ(std::set<int>(exits.begin(), exits.end()), expected);
    }
}

// The smallest maze: its only column must hold the exit, and its top, which has no neighbour,
// stays closed and takes the one pickup.
TEST_F(MazeTest, SingleCellMaze) {
    Maze maze(1, 1, 30.0f, 0.4f);
    ASSERT_EQ(maze.cells.size(), 1u);
    const MazeCell* cell = maze.cells[0];
    EXPECT_TRUE(cell->openBottom);
    for (int d : {0, 1, 2, 3, 5})
        EXPECT_FALSE(cell->isOpen(d));
    ASSERT_EQ(maze.blocks.size(), 1u);
    EXPECT_EQ(pickupCell(maze, maze.blocks[0]), 0);
}

TEST_F(MazeTest, PickupsHangUnderTheTopWall) {
    Maze maze(5, 3, 30.0f, 0.4f);
    const float a = MazeCell::apothem(30.0f);
    for (const ResourceBlock* block : maze.blocks) {
        const MazeCell* cell = maze.cells[pickupCell(maze, block)];
        EXPECT_EQ(block->position.x, cell->position.x);
        EXPECT_EQ(block->position.z, cell->position.z);
        // The apothem less the wall's thickness plus the walls' nudge: 25.9807 - 6.6 + 0.003 =
        // 19.3837.
        EXPECT_NEAR(block->position.y, cell->position.y + 19.3837f, 1e-3f);
        // The same height reached from the bottom wall: two apothems up to the top edge, then back
        // by the thickness.
        EXPECT_EQ(block->position.y, cell->walls[4]->position.y + 2 * a - cell->walls[0]->scale.y);
        EXPECT_FLOAT_EQ(block->scale.x, 20.0f);
        EXPECT_FLOAT_EQ(block->scale.y, 6.0f);
        EXPECT_EQ(block->scale.z, 0.5f);
        EXPECT_EQ(block->rotation.z, 3.14159f);
        EXPECT_EQ(block->color, glm::vec3(0.8f, 0.0f, 0.0f));
        // Hanging down from the inner face of the top wall (up to the walls' 0.003 nudge).
        const std::vector<Segment> wall = cell->walls[1]->getEdges();
        EXPECT_NEAR(block->position.y, wall[0].y1, 0.01f);
    }
}

TEST_F(MazeTest, CellGeometry) {
    Maze maze(5, 3, 30.0f, 0.4f);
    const MazeCell* cell = maze.cells[7];
    const float a = MazeCell::apothem(30.0f);
    EXPECT_FLOAT_EQ(a, 25.980747f);
    EXPECT_EQ(cell->cornerScale, 0.4f);
    EXPECT_EQ(cell->wallDepth, 1.0f);
    for (int k = 0; k < 6; k++) {
        SCOPED_TRACE(k);
        const HexCorner* corner = cell->corners[k];
        const glm::vec2 toCorner = glm::vec2(corner->position - cell->position);
        EXPECT_NEAR(glm::length(toCorner), 30.0f, 1e-4f);
        // The corner scale is a share of the cell size: 0.4 * 30 = 12.
        EXPECT_EQ(corner->scale, glm::vec3(12.0f, 12.0f, 1.0f));
        // The remainder brings the difference between minus and plus half a turn, so rotations a
        // whole turn apart count as equal.
        const float cornerTurn =
            std::remainder(corner->rotation.z - k * glm::pi<float>() / 3, glm::two_pi<float>());
        EXPECT_NEAR(cornerTurn, 0.0f, 1e-4f);

        const RPrism* wall = cell->walls[k];
        EXPECT_EQ(wall->scale.x, 30.0f);
        EXPECT_FLOAT_EQ(wall->scale.y, 6.6f);
        EXPECT_EQ(wall->scale.z, 1.0f);
        // Along the edge, up to the tilt that the walls' 0.003 nudge gives them.
        const float wallTurn =
            std::remainder(wall->rotation.z - (k + 2) * glm::pi<float>() / 3, glm::two_pi<float>());
        EXPECT_NEAR(wallTurn, 0.0f, 5e-4f);
        // The outer face lies on the hexagon edge, the thickness reaches into the cell.
        const std::vector<Segment> edges = wall->getEdges();
        auto distanceToMiddle = [&](const Segment& s) {
            return glm::length(glm::vec2((s.x1 + s.x2) / 2, (s.y1 + s.y2) / 2) -
                               glm::vec2(cell->position));
        };
        // Edge 2 is the outer face and edge 0 the inner one, 25.98 and 19.38 from the centre. The
        // tolerance leaves room for the nudge.
        EXPECT_NEAR(distanceToMiddle(edges[2]), a, 0.01f);
        EXPECT_NEAR(distanceToMiddle(edges[0]), a - 6.6f, 0.01f);
    }
}

TEST_F(MazeTest, SegmentsSkipOpenWalls) {
    Maze maze(5, 3, 30.0f, 0.4f);
    for (const MazeCell* cell : maze.cells) {
        int closedWalls = 0;
        for (int d = 0; d < 6; d++)
            closedWalls += cell->isOpen(d) ? 0 : 1;
        const std::vector<Segment> segments = cell->getSegments();
        // The corners come first with 30 segments, then four for each closed wall: a cell with two
        // open walls has 30 + 4 * 4 = 46.
        ASSERT_EQ(static_cast<int>(segments.size()), 30 + 4 * closedWalls);
        const std::vector<Segment> firstCorner = cell->corners[0]->getEdges();
        EXPECT_EQ(segments[0].x1, firstCorner[0].x1);
        EXPECT_EQ(segments[4].y2, firstCorner[4].y2);
        // Moves on only for closed walls, since an open one leaves no gap in the list.
        int next = 30;
        for (int d = 0; d < 6; d++) {
            if (cell->isOpen(d))
                continue;
            EXPECT_EQ(segments[next].x1, cell->walls[d]->getEdges()[0].x1) << "wall " << d;
            next += 4;
        }
    }
}

TEST_F(MazeTest, OpeningTheTopOpensTheBottomOfTheCellAbove) {
    Maze maze(3, 3, 30.0f, 0.4f);
    // Cells 0 to 5 are the two lower rows, and the cell above is one row of three further on. The
    // top row is left out, as nothing lies above it.
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(maze.cells[i]->openTop, maze.cells[i + 3]->openBottom) << "cell " << i;
}

TEST_F(MazeTest, CellsNearRoundsHalvesAwayFromZero) {
    Maze maze(5, 3, 30.0f, 0.4f);
    // The point lies one row below the maze, so the window covers columns -2 to 1 and rows -3 to
    // 0. Only cells 0 and 1 of it exist; the rest is left out rather than returned as null.
    const std::vector<MazeCell*> below = maze.cellsNear(2, 2, 0.0f, -30.0f);
    ASSERT_EQ(below.size(), 2u);
    EXPECT_EQ(below[0], maze.cells[0]);
    EXPECT_EQ(below[1], maze.cells[1]);
    // Half a step to the right of cell 0's centre lies in cell 1 (column 1, row 0): columns -1
    // to 2 and rows -2 to 1.
    const float halfStep = maze.cells[1]->position.x / 2;
    const std::vector<MazeCell*> half = maze.cellsNear(2, 2, halfStep, 0.0f);
    // Column by column, each from the bottom up: 0 and 5, then 1 and 6, then 2 and 7.
    const std::vector<int> expected = {0, 5, 1, 6, 2, 7};
    ASSERT_EQ(half.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++)
        EXPECT_EQ(half[i], maze.cells[expected[i]]) << i;
}

TEST_F(MazeTest, CellsNearIsAWindowColumnByColumn) {
    Maze maze(12, 12, 30.0f, 0.4f);
    // Column 6, row 6: the point lies 25.7 below that cell's centre, inside its apothem of 25.98.
    const std::vector<MazeCell*> near = maze.cellsNear(2, 2, 6 * 45.000027f, 312.0f);
    // The window of 4 x 4 cells lies wholly inside this grid, so nothing is cut off.
    ASSERT_EQ(near.size(), 16u);
    int n = 0;
    for (int column = 4; column < 8; column++)
        for (int row = 4; row < 8; row++)
            EXPECT_EQ(near[n++], maze.cells[row * 12 + column]) << column << ", " << row;
}

TEST_F(MazeTest, MarkCellsAroundRecoloursOnlyTheCellsNearTheSprite) {
    Maze maze(5, 3, 30.0f, 0.4f);
    // So far below the maze that no cell falls into its window: all keep their grey.
    RPrism below(glm::vec3(100.0f, -200.0f, 0.0f), glm::vec3(1.0f));
    maze.markCellsAround(&below);
    for (const MazeCell* cell : maze.cells)
        EXPECT_EQ(cell->color, glm::vec3(0.5f));

    const ResourceBlock* pickup = maze.blocks[0];
    // The expected cells come from cellsNear with an extent of 1, at most 2 x 2 cells around the
    // pickup.
    const std::vector<MazeCell*> around =
        maze.cellsNear(1, 1, pickup->position.x, pickup->position.y);
    maze.markCellsAround(pickup);
    const glm::vec3 marked(0.2509804f, 0.3137255f, 0.2745098f);
    for (const MazeCell* cell : maze.cells) {
        const bool near = std::find(around.begin(), around.end(), cell) != around.end();
        // The colour has to reach the parts that are drawn, so corners and walls are checked and
        // not just the cell's own colour.
        for (int k = 0; k < 6; k++) {
            const glm::vec3 expected = near ? marked : glm::vec3(0.5f);
            EXPECT_NEAR(cell->corners[k]->color.g, expected.g, 1e-6f);
            EXPECT_NEAR(cell->walls[k]->color.b, expected.b, 1e-6f);
        }
    }
}

TEST_F(MazeTest, DrawShowsClosedWallsAndPickupsNearTheCamera) {
    Maze maze(1, 1, 30.0f, 0.4f);
    MazeCell* cell = maze.cells[0];
    cell->lightPos = cell->position + glm::vec3(0, 0, 10);
    maze.blocks[0]->lightPos = cell->lightPos;
    Camera camera = gameLikeCamera(cell->position.x, cell->position.y, 12.0f);
    // The first draw builds the shared meshes, which reads the shader file aloud.
    maze.draw(&camera);
    // The picture of the first draw is wiped, so the pixels read below come from the second alone.
    clearFrame();
    testing::internal::CaptureStdout();
    maze.draw(&camera);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    const float a = MazeCell::apothem(30.0f);
    auto at = [&](float dx, float dy) {
        const glm::ivec2 p = pixelOf(camera, cell->position + glm::vec3(dx, dy, 0.5f));
        return pixel(p.x, p.y);
    };
    // The wall reaches from 19.38 to 25.98 above the centre, so a point 2 below the apothem is
    // well inside it. Equal red and green tell the grey wall from the red pickup.
    const glm::u8vec4 topWall = at(0.0f, a - 2.0f);
    EXPECT_GT(topWall.r, 40);
    EXPECT_EQ(topWall.r, topWall.g);
    const glm::u8vec4 bottomExit = at(0.0f, -a + 2.0f);
    EXPECT_EQ(bottomExit, glm::u8vec4(0, 0, 0, 255)) << "the exit leaves the bottom wall out";
    // At 16.98 above the centre this is below the wall's inner face and inside the pickup, which
    // is 6 high.
    const glm::u8vec4 pickup = at(0.0f, a - 9.0f);
    EXPECT_GT(pickup.r, 40);
    EXPECT_EQ(pickup.g, 0);
    EXPECT_EQ(at(0.0f, 0.0f), glm::u8vec4(0, 0, 0, 255));
}

TEST_F(MazeTest, DrawLeavesOutCellsFarFromTheCamera) {
    Maze maze(12, 1, 30.0f, 0.4f);
    Camera camera = gameLikeCamera(0.0f, 0.0f, 30.0f);
    for (MazeCell* cell : maze.cells)
        cell->lightPos = cell->position + glm::vec3(0, 0, 10);
    clearFrame();
    maze.draw(&camera);
    // Columns -3 to 2 around the camera are drawn; column 4 is in view but not drawn.
    for (int column : {1, 4}) {
        const MazeCell* cell = maze.cells[column];
        const glm::ivec2 p = pixelOf(camera, cell->corners[0]->position + glm::vec3(-1, 0, 0.5f));
        // Column 4 must land on the screen, or its black pixel would only show that it is out of
        // view.
        ASSERT_GE(p.x, 0);
        ASSERT_LT(p.x, width);
        EXPECT_EQ(pixel(p.x, p.y).r > 0, column == 1) << "column " << column;
    }
}

} // namespace

// The window of cellsNear around a point of a cell: 2 x extent columns by 2 x extent rows with
// the cell itself at (extent, extent), so one more column and row lie below and left of it.
std::vector<MazeCell*> windowAroundCell(const Maze& maze, int cell, int extent) {
    const int column = cell % maze.columns;
    const int row = cell / maze.columns;
    std::vector<MazeCell*> window;
    // The order must be that of cellsNear, as the lists are compared entry by entry. For cell 7 of
    // a 5 x 3 maze and extent 1 it gives 1, 6, 2, 7.
    for (int c = column - extent; c < column + extent; c++)
        for (int r = row - extent; r < row + extent; r++)
            if (c >= 0 && c < maze.columns && r >= 0 && r < maze.rows)
                window.push_back(maze.cells[r * maze.columns + c]);
    return window;
}

TEST_F(MazeTest, EveryPointOfACellHasItsCellInTheWindowsOfTheGame) {
    // Tall and wide mazes, at the first maze's cell size and at smaller ones of later mazes.
    const struct {
        int columns, rows;
        float cellSize;
    } mazes[] = {{5, 20, 30.0f}, {3, 14, 30.0f},  {8, 12, 30.0f},  {20, 5, 30.0f},
                 {30, 2, 30.0f}, {6, 40, 13.72f}, {40, 6, 13.72f}, {12, 12, 21.5f}};
    // Collision, markCellsAround and drawing.
    const int extents[] = {2, 1, 3};
    for (const auto& size : mazes) {
        Maze maze(size.columns, size.rows, size.cellSize, 0.4f);
        // Points 0.85 apothems above and below the centre are still inside the cell, whose flat
        // edges lie one apothem away.
        const float a = MazeCell::apothem(size.cellSize);
        for (int i = 0; i < static_cast<int>(maze.cells.size()); i++) {
            const glm::vec2 centre(maze.cells[i]->position);
            std::vector<glm::vec2> points = {centre, centre + glm::vec2(0.0f, 0.85f * a),
                                             centre - glm::vec2(0.0f, 0.85f * a)};
            // Just inside the cell, towards each of its corners.
            for (int k = 0; k < 6; k++) {
                const float angle = k * glm::pi<float>() / 3;
                // Towards the side corners such a point is 29.1 from the centre for size 30, past
                // the 22.5 that is halfway to the next column. Rounding x alone would pick the
                // wrong cell there.
                points.push_back(centre + 0.97f * size.cellSize *
                                              glm::vec2(std::cos(angle), std::sin(angle)));
            }
            for (const glm::vec2& point : points) {
                for (int extent : extents) {
                    ASSERT_EQ(maze.cellsNear(extent, extent, point.x, point.y),
                              windowAroundCell(maze, i, extent))
                        << size.columns << " x " << size.rows << " maze of size " << size.cellSize
                        << ", cell " << i << ", point (" << point.x << ", " << point.y
                        << "), extent " << extent;
                }
            }
        }
    }
}
