#pragma once

#include "world/segment.h"

#include <glm/glm.hpp>

#include <vector>

class Camera;
class HexCorner;
class RPrism;

// One hexagonal cell: six corner blocks and six walls; walls carved open are not drawn or hit.
class MazeCell {
  public:
    MazeCell(glm::vec3 position, float wallDepth, float size);
    ~MazeCell();
    MazeCell(const MazeCell&) = delete;
    MazeCell& operator=(const MazeCell&) = delete;

    void draw(Camera* camera);
    // Worked out once for each set of open walls: a cell's prisms stay where the maze put them.
    const std::vector<Segment>& getSegments() const;
    void setColor(float red, float green, float blue);
    // The open flag of the wall facing direction 0 (top right) to 5 (bottom right).
    bool& openFlag(int direction);
    bool isOpen(int direction) const;
    // The open flags as bits, direction 0 lowest.
    int openMask() const;
    // How far from its centre the cell's segments reach at most.
    float reach() const;
    // Centre-to-edge distance of a cell of the given size.
    static float apothem(float size);

    glm::vec3 position;
    float size;
    float wallDepth;
    float cornerScale = 0.2f;
    HexCorner* corners[6] = {};
    RPrism* walls[6] = {};
    bool visited = false;
    glm::vec3 color{0.5f, 0.5f, 0.5f};
    glm::vec3 lightPos{0.0f};
    bool openBottom = false;
    bool openTop = false;
    bool openBottomRight = false;
    bool openBottomLeft = false;
    bool openTopRight = false;
    bool openTopLeft = false;

  private:
    void placeCorners();
    void placeWalls();
    void aimCorners();

    mutable std::vector<Segment> segments;
    mutable int segmentsOpenMask = -1;
};
