#include "web/touchcontrols.h"

#include "app/globals.h"
#include "render/camera.h"
#include "render/glcall.h"
#include "render/indexbuffer.h"
#include "render/shader.h"
#include "render/vertexarray.h"
#include "world/rprism.h"
#include "world/tprism.h"

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace {

// A thumb's pad is some 10 mm across; touch guidelines ask for 48 CSS pixels at least.
constexpr float smallestSide = 56.0f;
constexpr float largestSide = 88.0f;
constexpr float smallestPauseSide = 48.0f;
// The symbol drawn inside an area, as a share of its side.
constexpr float symbolShare = 0.45f;
constexpr float quarterTurn = 1.5707964f;

const glm::vec3 shipColour(165.0f / 255.0f, 174.0f / 255.0f, 200.0f / 255.0f);
const glm::vec3 heldColour(1.0f);

void setMatrix(Shader& shader, const std::string& name, const glm::mat4& matrix) {
    guardedGLCall(
        glUniformMatrix4fv(shader.getUniformLocation(name), 1, GL_FALSE, glm::value_ptr(matrix)));
}

void setVector(Shader& shader, const std::string& name, const glm::vec3& vector) {
    guardedGLCall(glUniform3fv(shader.getUniformLocation(name), 1, glm::value_ptr(vector)));
}

// The lit-prism uniforms that Sprite::draw sets, with the program, the mesh and guiCamera's
// matrices given once for all the symbols of one prism class rather than around each uniform of
// each: drawn as the maze's prisms are, the controls were a tenth of a play frame's WebGL calls.
// The symbols turn about z alone.
template <typename Prism, std::size_t n> void drawSymbols(const std::array<Prism*, n>& symbols) {
    Shader& shader = *symbols[0]->getShader();
    shader.bind();
    setMatrix(shader, "u_view", guiCamera->getView());
    setMatrix(shader, "u_projection", guiCamera->getProjection());
    symbols[0]->getVa()->bind();
    IndexBuffer& indices = *symbols[0]->getIb();
    indices.bind();
    for (Prism* symbol : symbols) {
        setMatrix(shader, "u_mRotation",
                  glm::rotate(glm::mat4(1.0f), symbol->rotation.z, glm::vec3(0.0f, 0.0f, 1.0f)));
        setMatrix(shader, "u_model", symbol->getModelMatrix());
        setVector(shader, "u_color", symbol->color);
        setVector(shader, "u_lightPos", symbol->lightPos);
        guardedGLCall(glDrawElements(GL_TRIANGLES, indices.getCount(), GL_UNSIGNED_INT, nullptr));
    }
}

} // namespace

TouchControls::TouchControls() {
    for (TPrism*& arrow : arrows)
        arrow = new TPrism(glm::vec3(0.0f), glm::vec3(1.0f));
    for (RPrism*& bar : bars)
        bar = new RPrism(glm::vec3(0.0f), glm::vec3(1.0f));
}

TouchControls::~TouchControls() {
    for (TPrism* arrow : arrows)
        delete arrow;
    for (RPrism* bar : bars)
        delete bar;
}

// Sized from the picture's height, which is what a thumb covers most of, and kept in the corners
// and along the bottom edge, as far as they go from the ship in the middle.
void TouchControls::layOut(glm::vec2 canvasSize) {
    if (canvasSize == canvas || canvasSize.x <= 0.0f || canvasSize.y <= 0.0f)
        return;
    canvas = canvasSize;
    const float side = std::clamp(0.22f * canvas.y, smallestSide, largestSide);
    const float margin = side / 4.0f;
    const float bottom = canvas.y - margin - side;
    areas[turnLeft] = {{margin, bottom}, side};
    areas[turnRight] = {{margin + side, bottom}, side};
    areas[thrust] = {{canvas.x - margin - side, bottom}, side};
    areas[pause] = {{margin, margin}, std::max(smallestPauseSide, 0.75f * side)};

    placeArrow(*arrows[0], turnLeft, quarterTurn);
    placeArrow(*arrows[1], turnRight, -quarterTurn);
    placeArrow(*arrows[2], thrust, 0.0f);
    placePauseBars();
}

TouchControls::Control TouchControls::controlAt(glm::vec2 point) const {
    for (int control = 0; control < count; control++) {
        const Area& area = areas[control];
        if (point.x >= area.corner.x && point.x < area.corner.x + area.side &&
            point.y >= area.corner.y && point.y < area.corner.y + area.side)
            return static_cast<Control>(control);
    }
    return none;
}

void TouchControls::draw(const std::array<bool, count>& held) {
    const Control arrowControls[] = {turnLeft, turnRight, thrust};
    for (int i = 0; i < 3; i++)
        arrows[i]->color = held[arrowControls[i]] ? heldColour : shipColour;
    for (RPrism* bar : bars)
        bar->color = held[pause] ? heldColour : shipColour;
    // Prisms are opaque (alpha 1): blending them would change no pixel, only cost.
    guardedGLCall(glDisable(GL_BLEND));
    drawSymbols(arrows);
    drawSymbols(bars);
}

// guiCamera's box covers the canvas: 20 units across, 10 up, y upwards.
glm::vec3 TouchControls::toGui(glm::vec2 point) const {
    return glm::vec3(point.x / canvas.x * 20.0f - 10.0f, 5.0f - point.y / canvas.y * 10.0f, -1.0f);
}

glm::vec2 TouchControls::guiPerPixel() const {
    return glm::vec2(20.0f / canvas.x, 10.0f / canvas.y);
}

// A triangular prism points along its local y; turned by `turn`, centred in the control's area.
void TouchControls::placeArrow(TPrism& arrow, Control control, float turn) {
    const Area& area = areas[control];
    const float symbol = symbolShare * area.side;
    const glm::vec2 unit = guiPerPixel();
    const bool sideways = turn != 0.0f;
    const float base = symbol * (sideways ? unit.y : unit.x);
    const float length = 0.8f * symbol * (sideways ? unit.x : unit.y);
    const glm::vec2 pointing(-std::sin(turn), std::cos(turn));
    const glm::vec3 centre = toGui(area.corner + glm::vec2(area.side / 2.0f));
    arrow.position = centre - glm::vec3(pointing * (length / 2.0f), 0.0f);
    arrow.rotation = glm::vec3(0.0f, 0.0f, turn);
    arrow.scale = glm::vec3(base, length, 0.2f);
    arrow.lightPos = centre + glm::vec3(-0.5f, 0.5f, 2.0f);
}

// Two upright boxes, whose origin is the middle of their bottom edge.
void TouchControls::placePauseBars() {
    const Area& area = areas[pause];
    const float symbol = symbolShare * area.side;
    const glm::vec2 centre = area.corner + glm::vec2(area.side / 2.0f);
    const glm::vec2 unit = guiPerPixel();
    for (int i = 0; i < 2; i++) {
        const float offset = (i == 0 ? -0.3f : 0.3f) * symbol;
        bars[i]->position = toGui(centre + glm::vec2(offset, symbol / 2.0f));
        bars[i]->scale = glm::vec3(0.3f * symbol * unit.x, symbol * unit.y, 0.2f);
        bars[i]->lightPos = toGui(centre) + glm::vec3(-0.5f, 0.5f, 2.0f);
    }
}
