#pragma once

#include <glm/glm.hpp>

#include <array>

class RPrism;
class TPrism;

// The play screen's controls on a touch screen: turn left and turn right under the left thumb,
// thrust under the right, pause in the top-left corner, away from the hearts. They are laid out
// in the canvas's CSS pixels, the fingers' own measure, and drawn in guiCamera's box as small
// lit prisms in the ship's colour. Only the symbols are drawn: the larger areas around them that
// take a finger hide nothing of the maze.
class TouchControls {
  public:
    enum Control { turnLeft, turnRight, thrust, pause, none };
    static constexpr int count = none;

    TouchControls();
    ~TouchControls();
    TouchControls(const TouchControls&) = delete;
    TouchControls& operator=(const TouchControls&) = delete;

    // Places the controls on a canvas of this size in CSS pixels.
    void layOut(glm::vec2 canvasSize);
    // The control whose area holds a point given in CSS pixels from the canvas's top-left
    // corner, or none.
    Control controlAt(glm::vec2 point) const;
    // Draws every symbol, those of the controls a finger holds lit white.
    void draw(const std::array<bool, count>& held);

  private:
    struct Area {
        glm::vec2 corner; // top-left, CSS pixels
        float side;
    };

    glm::vec3 toGui(glm::vec2 point) const;
    glm::vec2 guiPerPixel() const;
    void placeArrow(TPrism& arrow, Control control, float turn);
    void placePauseBars();

    glm::vec2 canvas{0.0f};
    std::array<Area, count> areas{};
    // Left, right and up, then the two bars of the pause sign.
    std::array<TPrism*, 3> arrows{};
    std::array<RPrism*, 2> bars{};
};
