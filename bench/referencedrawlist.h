#pragma once

#include <glm/glm.hpp>

#include <unordered_map>
#include <vector>

class Camera;
class GUIimage;
class Maze;
class Ship;
class Sprite;
class Text;
class Texture;

enum PrismKind { hexCornerKind, rectangularKind, triangularKind, prismKindCount };

// One lit prism as the prism shader sees it, and which of the three meshes it is.
struct PrismInstance {
    glm::mat4 model;
    glm::mat4 rotation;
    glm::vec3 color;
    glm::vec3 lightPos;
    float kind;
};

// One textured quad: its full transform, the tint of a glyph and the glyph's code.
struct QuadInstance {
    glm::mat4 mvp;
    glm::vec3 tint;
    float glyph;
};

// Quads drawn together: images of one texture, or glyphs of any character.
struct QuadBatch {
    const Texture* texture = nullptr; // null for glyphs
    std::vector<QuadInstance> instances;
};

// What one frame of a screen shows, gathered from the game's objects in the game's drawing
// order (which decides which of two faces at the same depth shows): the prisms, then the
// screen-space quads.
class ReferenceDrawList {
  public:
    ReferenceDrawList();
    void clear();
    void addMaze(Maze& maze, Camera& camera);
    void addShip(Ship& ship, Camera& camera);
    void addImage(const GUIimage& image, Camera& camera);
    void addText(const Text& text, Camera& camera);

    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    std::vector<PrismInstance> prisms;
    std::vector<QuadBatch> quads;

    // The layer of each glyph texture in the reference's glyph array: the glyphs in code order.
    static std::vector<const Texture*> glyphLayerOrder();

  private:
    void addPrism(const Sprite& prism, glm::vec3 lightPos);
    void useCamera(Camera& camera);
    QuadBatch& batchFor(const Texture* texture);

    std::unordered_map<const Texture*, float> glyphLayers;
};
