/*
 * Flattens the maze, ship, images and texts of a frame into plain instance records that can be
 * drawn without the game's objects. Prisms keep their model matrices apart from the camera's,
 * which are stored once for the list, while quads have their camera multiplied in at once. Records
 * stay in the order of the calls. The adders only append, so a list used for another frame needs
 * clear() first.
 */
#include "referencedrawlist.h"

#include "render/camera.h"
#include "render/guiimage.h"
#include "text/glyphset.h"
#include "text/text.h"
#include "world/hexcorner.h"
#include "world/maze.h"
#include "world/mazecell.h"
#include "world/resourceblock.h"
#include "world/rprism.h"
#include "world/ship.h"
#include "world/tprism.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {

// The rotation part of a prism's model matrix, built as the prism shader's caller builds it.
glm::mat4 rotationOf(const Sprite& prism) {
    const glm::mat4 identity(1.0f);
    // Applied to a vector, the z turn acts first, then y, then x; another order would give other
    // normals.
    return glm::rotate(identity, prism.rotation.x, glm::vec3(1.0f, 0.0f, 0.0f)) *
           glm::rotate(identity, prism.rotation.y, glm::vec3(0.0f, 1.0f, 0.0f)) *
           glm::rotate(identity, prism.rotation.z, glm::vec3(0.0f, 0.0f, 1.0f));
}

PrismKind kindOf(const Sprite& prism) {
    // A sprite that is neither of the two tested classes counts as rectangular.
    if (dynamic_cast<const HexCorner*>(&prism))
        return hexCornerKind;
    if (dynamic_cast<const TPrism*>(&prism))
        return triangularKind;
    return rectangularKind;
}

} // namespace

ReferenceDrawList::ReferenceDrawList() {
    const std::vector<const Texture*> order = glyphLayerOrder();
    for (size_t layer = 0; layer < order.size(); layer++)
        glyphLayers[order[layer]] = static_cast<float>(layer);
}

// Null entries are dropped, so layers stay consecutive: textures A, null, B give A layer 0 and B
// layer 1. The renderer fills its array from this same list, which keeps both numberings equal.
std::vector<const Texture*> ReferenceDrawList::glyphLayerOrder() {
    std::vector<const Texture*> order;
    for (const Texture* texture : glyphTextures) {
        if (texture)
            order.push_back(texture);
    }
    return order;
}

void ReferenceDrawList::clear() {
    prisms.clear();
    quads.clear();
}

// One view and projection serve all prisms of the list, so the camera of the latest call wins.
void ReferenceDrawList::useCamera(Camera& camera) {
    view = camera.getView();
    projection = camera.getProjection();
}

void ReferenceDrawList::addPrism(const Sprite& prism, glm::vec3 lightPos) {
    prisms.push_back(PrismInstance{prism.getModelMatrix(), rotationOf(prism), prism.color, lightPos,
                                   static_cast<float>(kindOf(prism))});
}

// The cells the maze draws around the camera, each lit by its own light, then every pickup.
void ReferenceDrawList::addMaze(Maze& maze, Camera& camera) {
    useCamera(camera);
    for (MazeCell* cell : maze.cellsNear(3, 3, camera.position.x, camera.position.y)) {
        for (const HexCorner* corner : cell->corners)
            addPrism(*corner, cell->lightPos);
        for (int k = 0; k < 6; k++) {
            if (!cell->isOpen(k))
                addPrism(*cell->walls[k], cell->lightPos);
        }
    }
    for (const ResourceBlock* block : maze.blocks)
        addPrism(*block, block->lightPos);
}

void ReferenceDrawList::addShip(Ship& ship, Camera& camera) {
    useCamera(camera);
    for (const ShipPart& part : ship.parts)
        addPrism(*part.prism, part.prism->lightPos);
}

QuadBatch& ReferenceDrawList::batchFor(const Texture* texture) {
    // Only the last batch is compared: images with textures A, B, A make three batches, which
    // keeps their drawing order. The returned reference holds until the next batch is added.
    if (quads.empty() || quads.back().texture != texture)
        quads.push_back(QuadBatch{texture, {}});
    return quads.back();
}

void ReferenceDrawList::addImage(const GUIimage& image, Camera& camera) {
    const glm::mat4 mvp = camera.getProjection() * camera.getView() * image.getModelMatrix();
    batchFor(image.texture).instances.push_back(QuadInstance{mvp, glm::vec3(1.0f), 0.0f});
}

void ReferenceDrawList::addText(const Text& text, Camera& camera) {
    QuadBatch& batch = batchFor(nullptr);
    for (const Character& glyph : text.glyphs) {
        const glm::mat4 mvp = camera.getProjection() * camera.getView() * glyph.getModelMatrix();
        // at() throws for a glyph whose texture has no layer.
        batch.instances.push_back(QuadInstance{mvp, text.color, glyphLayers.at(glyph.texture)});
    }
}
