#include "world_fixture.h"

#include "world/mazecell.h"

#include <algorithm>
#include <vector>

namespace {

using MazeCellTest = WorldGLTest;

// Drawing hands the cell's light to its six corner blocks and to the walls still standing; the
// walls carved open are neither drawn nor lit.
TEST_F(MazeCellTest, DrawLightsTheCornersAndTheClosedWalls) {
    const std::vector<std::vector<int>> openings = {{}, {1}, {0, 2, 4}, {0, 1, 2, 3, 4, 5}};
    const glm::vec3 light(3.0f, -7.0f, 10.0f);
    for (const std::vector<int>& open : openings) {
        SCOPED_TRACE(testing::PrintToString(open));
        MazeCell cell(glm::vec3(0.0f), 1.0f, 30.0f);
        for (int direction : open)
            cell.openFlag(direction) = true;
        cell.lightPos = light;
        Camera camera = gameLikeCamera(0.0f, 0.0f, 40.0f);
        cell.draw(&camera);
        for (int k = 0; k < 6; k++) {
            EXPECT_EQ(cell.corners[k]->lightPos, light) << "corner " << k;
            const bool isOpen = std::find(open.begin(), open.end(), k) != open.end();
            EXPECT_EQ(cell.walls[k]->lightPos, isOpen ? glm::vec3(0.0f) : light) << "wall " << k;
        }
    }
}

// The colour reaches all twelve prisms, open walls included.
TEST_F(MazeCellTest, SetColorPaintsEveryPrism) {
    MazeCell cell(glm::vec3(0.0f), 1.0f, 30.0f);
    for (const glm::vec3& prismColor : {cell.color, glm::vec3(0.5f)}) {
        for (int k = 0; k < 6; k++) {
            EXPECT_EQ(cell.corners[k]->color, prismColor);
            EXPECT_EQ(cell.walls[k]->color, prismColor);
        }
    }
    cell.openTop = true;
    cell.setColor(0.25f, 0.3f, 0.35f);
    EXPECT_EQ(cell.color, glm::vec3(0.25f, 0.3f, 0.35f));
    for (int k = 0; k < 6; k++) {
        EXPECT_EQ(cell.corners[k]->color, cell.color) << "corner " << k;
        EXPECT_EQ(cell.walls[k]->color, cell.color) << "wall " << k;
    }
}

} // namespace
