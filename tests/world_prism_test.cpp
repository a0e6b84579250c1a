/*
 * Checks the prism sprites at three levels: the 2D outline that getEdges gives, the mesh and
 * uniforms that reach GL, and the pixels a draw leaves. Outline and matrix tests build a prism and
 * read plain numbers, with no draw. The mesh tests rely on each class filling its static buffer,
 * array and shader pointers at its first draw, so they draw first and then read the data back from
 * GL. The picture tests draw one class at a time and compare a pixel on the front face with one
 * beside the shape.
 */
#include "world_fixture.h"

#include "world/rectanglemesh.h"
#include "world/resourceblock.h"
#include "world/sprite.h"

#include <GL/glew.h>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Segments are compared in order and direction, so the same outline started at another corner
// fails. The size assert leaves this helper before the loop can index past a shorter actual list.
void expectSegments(const std::vector<Segment>& actual, const std::vector<Segment>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_NEAR(actual[i].x1, expected[i].x1, 1e-5f) << "segment " << i;
        EXPECT_NEAR(actual[i].y1, expected[i].y1, 1e-5f) << "segment " << i;
        EXPECT_NEAR(actual[i].x2, expected[i].x2, 1e-5f) << "segment " << i;
        EXPECT_NEAR(actual[i].y2, expected[i].y2, 1e-5f) << "segment " << i;
    }
}

using PrismEdgesTest = WorldGLTest;

// The unscaled box spans x from -0.5 to 0.5 and y from 0 to 1, so its origin is the middle of the
// bottom edge. Scaling by (2, 3) and moving by (10, 20) gives x 9 to 11 and y 20 to 23, walked
// clockwise from the top left.
TEST_F(PrismEdgesTest, BoxMovedAndScaled) {
    RPrism box(glm::vec3(10, 20, 0), glm::vec3(2, 3, 1));
    expectSegments(box.getEdges(),
                   {{9, 23, 11, 23}, {11, 23, 11, 20}, {11, 20, 9, 20}, {9, 20, 9, 23}});
}

// A quarter turn takes (x, y) to (-y, x) about the origin at the bottom edge, not about the box's
// centre. The top left corner (-0.5, 1) therefore lands on (-1, -0.5), where the first segment
// starts.
TEST_F(PrismEdgesTest, BoxTurnedAQuarter) {
    RPrism box(glm::vec3(0), glm::vec3(1));
    box.rotation.z = glm::half_pi<float>();
    expectSegments(
        box.getEdges(),
        {{-1, -0.5f, -1, 0.5f}, {-1, 0.5f, 0, 0.5f}, {0, 0.5f, 0, -0.5f}, {0, -0.5f, -1, -0.5f}});
}

// Divided by the scale of 12, the corners are (-0.2887, -0.5) and (-0.7389, -0.24) with their
// mirror images across the x axis. The tip stays at the origin, so five segments close the
// outline.
TEST_F(PrismEdgesTest, CornerBlockScaledTwelve) {
    HexCorner corner(glm::vec3(0), glm::vec3(12, 12, 1), 0.0f);
    const float p1x = -3.4644f, p1y = -6.0f, p2x = -8.8668f, p2y = -2.88f;
    expectSegments(corner.getEdges(), {{0, 0, p1x, p1y},
                                       {p1x, p1y, p2x, p2y},
                                       {p2x, p2y, p2x, -p2y},
                                       {p2x, -p2y, p1x, -p1y},
                                       {p1x, -p1y, 0, 0}});
}

// Only x is scaled: the base corners go from half a unit to one unit either side, while the apex
// stays at y = 1.
TEST_F(PrismEdgesTest, TriangleWidened) {
    TPrism triangle(glm::vec3(0), glm::vec3(2, 1, 1));
    expectSegments(triangle.getEdges(), {{0, 1, 1, 0}, {1, 0, -1, 0}, {-1, 0, 0, 1}});
}

TEST_F(PrismEdgesTest, PickupUsesTheBoxOutline) {
    ResourceBlock block(glm::vec3(10, 20, 0), glm::vec3(2, 3, 1));
    expectSegments(block.getEdges(),
                   {{9, 23, 11, 23}, {11, 23, 11, 20}, {11, 20, 9, 20}, {9, 20, 9, 23}});
}

// The point goes (1, 0, 0), (2, 0, 0), (0, 2, 0), (0, 0, 2) and, once moved, (1, 2, 5). With the x
// turn applied before the z turn it would end at (1, 4, 3), so the result tells the two orders
// apart.
TEST_F(PrismEdgesTest, ModelMatrixScalesThenTurnsAboutZYXThenMoves) {
    RPrism box(glm::vec3(1, 2, 3), glm::vec3(2, 3, 4));
    box.rotation = glm::vec3(glm::half_pi<float>(), 0.0f, glm::half_pi<float>());
    // x scaled to 2, turned about z onto +y, then about x onto +z, then moved.
    glm::vec4 moved = box.getModelMatrix() * glm::vec4(1, 0, 0, 1);
    EXPECT_NEAR(moved.x, 1.0f, 1e-5f);
    EXPECT_NEAR(moved.y, 2.0f, 1e-5f);
    EXPECT_NEAR(moved.z, 5.0f, 1e-5f);
}

// A prism class seen through its class-wide mesh pointers.
struct MeshInfo {
    const char* name;
    // Hands over a new object that the caller owns; the tests put it in a unique_ptr at once.
    std::function<Sprite*()> make;
    // These point at the static pointers themselves, not at the buffers. The table can thus be
    // built while they are still null, and reading through it after a draw sees what the draw
    // stored.
    VertexBuffer** vb;
    IndexBuffer** ib;
    VertexArray** va;
    Shader** shader;
    // Expected buffer sizes. A vertex takes six floats, 24 bytes, and an index 4 bytes, so
    // RPrism's 576 and 144 mean 24 vertices and 36 indices, or 12 triangles.
    int vertexBytes;
    int indexBytes;
};

std::vector<MeshInfo> meshInfos() {
    return {
        {"HexCorner", [] { return new HexCorner(glm::vec3(0), glm::vec3(1), 0.0f); },
         &HexCorner::sharedVb, &HexCorner::sharedIb, &HexCorner::sharedVa, &HexCorner::sharedShader,
         768, 240},
        {"RPrism", [] { return new RPrism(glm::vec3(0), glm::vec3(1)); }, &RPrism::sharedVb,
         &RPrism::sharedIb, &RPrism::sharedVa, &RPrism::sharedShader, 576, 144},
        {"TPrism", [] { return new TPrism(glm::vec3(0), glm::vec3(1)); }, &TPrism::sharedVb,
         &TPrism::sharedIb, &TPrism::sharedVa, &TPrism::sharedShader, 432, 96},
    };
}

// Reads a whole GL buffer back as elements of T. GL reports the size in bytes, hence the division.
// The buffer stays bound to the target afterwards.
template <class T> std::vector<T> readBuffer(GLenum target, GLuint name) {
    glBindBuffer(target, name);
    GLint size = 0;
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    std::vector<T> data(size / sizeof(T));
    glGetBufferSubData(target, 0, size, data.data());
    return data;
}

using SharedMeshTest = WorldGLTest;

// A prism's class makes its mesh at the first draw.
void drawOnce(Sprite& prism) {
    Camera camera(1.0f, glm::vec3(0.0f, 0.0f, 10.0f), glm::vec3(0.0f, 0.0f, -1.0f), 35.0f, 1.0f);
    prism.draw(&camera);
}

// A prism that is only hit-tested needs no GL: the mesh is made when the first one is drawn.
TEST_F(SharedMeshTest, FirstDrawBuildsTheMeshAndLaterOnesBuildNothing) {
    Camera camera = gameLikeCamera(0.0f, 0.0f, 10.0f);
    for (const MeshInfo& info : meshInfos()) {
        SCOPED_TRACE(info.name);
        std::unique_ptr<Sprite> first(info.make());
        // This holds only while nothing has drawn the class before, so the check must come ahead
        // of the draw below.
        ASSERT_EQ(*info.vb, nullptr) << "a prism built without drawing made GL objects";
        CaptureStdout();
        first->draw(&camera);
        // Building the shader echoes its source to stdout, so a uniform's name in the captured
        // text is the sign that a build took place.
        EXPECT_NE(GetCapturedStdout().find("u_lightPos"), std::string::npos)
            << "the first draw reads the shader file";
        ASSERT_NE(*info.vb, nullptr);
        ASSERT_NE(*info.ib, nullptr);
        ASSERT_NE(*info.va, nullptr);
        ASSERT_NE(*info.shader, nullptr);
        EXPECT_EQ((*info.shader)->filePath, "../shaders/hexShader.shader");
        EXPECT_EQ(first->getVb(), *info.vb);
        EXPECT_EQ(first->getShader(), *info.shader);

        const auto vertices = readBuffer<float>(GL_ARRAY_BUFFER, (*info.vb)->rendererID);
        const auto indices = readBuffer<uint32_t>(GL_ELEMENT_ARRAY_BUFFER, (*info.ib)->rendererID);
        EXPECT_EQ(vertices.size() * sizeof(float), static_cast<size_t>(info.vertexBytes));
        EXPECT_EQ(indices.size() * sizeof(uint32_t), static_cast<size_t>(info.indexBytes));
        EXPECT_EQ((*info.ib)->getCount(), static_cast<uint32_t>(info.indexBytes / 4));

        // Kept to compare after the second prism's draw: unchanged pointers together with no
        // echoed source show that the mesh and shader were reused.
        VertexBuffer* vb = *info.vb;
        Shader* shader = *info.shader;
        CaptureStdout();
        std::unique_ptr<Sprite> second(info.make());
        second->draw(&camera);
        EXPECT_EQ(GetCapturedStdout().find("u_lightPos"), std::string::npos);
        EXPECT_EQ(*info.vb, vb);
        EXPECT_EQ(*info.shader, shader);
    }
    // Each class holds a shader object of its own, although all of them load the same file.
    EXPECT_NE(HexCorner::sharedShader, RPrism::sharedShader);
    EXPECT_NE(RPrism::sharedShader, TPrism::sharedShader);
}

TEST_F(SharedMeshTest, PickupSharesTheBoxMesh) {
    RPrism box(glm::vec3(0), glm::vec3(1));
    drawOnce(box);
    VertexArray* va = RPrism::sharedVa;
    ASSERT_NE(va, nullptr);
    // Capturing starts after the box's draw has built the mesh and echoed the shader. The pickup
    // then has nothing left to build, so its draw must print nothing.
    CaptureStdout();
    ResourceBlock block(glm::vec3(0), glm::vec3(1));
    drawOnce(block);
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(RPrism::sharedVa, va);
    EXPECT_EQ(block.getVa(), va);
    // Mesh and shader are shared, but colour and light belong to the instance: the pickup's red
    // does not reach the box.
    EXPECT_EQ(block.color, glm::vec3(0.8f, 0.0f, 0.0f));
    EXPECT_EQ(box.color, glm::vec3(0.5f));
    EXPECT_EQ(box.lightPos, glm::vec3(0.0f));
}

TEST_F(SharedMeshTest, EveryTriangleWindsClockwiseSeenFromOutside) {
    for (const MeshInfo& info : meshInfos()) {
        SCOPED_TRACE(info.name);
        std::unique_ptr<Sprite> prism(info.make());
        drawOnce(*prism);
        const auto vertices = readBuffer<float>(GL_ARRAY_BUFFER, (*info.vb)->rendererID);
        const auto indices = readBuffer<uint32_t>(GL_ELEMENT_ARRAY_BUFFER, (*info.ib)->rendererID);
        // Each vertex is six floats, the position followed by the normal, so vertex i starts at
        // float i * 6.
        auto position = [&](uint32_t i) { return glm::make_vec3(&vertices[i * 6]); };
        auto normal = [&](uint32_t i) { return glm::make_vec3(&vertices[i * 6 + 3]); };
        std::vector<bool> used(vertices.size() / 6, false);
        for (size_t t = 0; t + 2 < indices.size(); t += 3) {
            const uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
            // Guards the lookups below: an index past the last vertex would read outside both
            // vectors.
            ASSERT_LT(std::max({a, b, c}), used.size());
            used[a] = used[b] = used[c] = true;
            // Counter-clockwise seen from where this cross product points.
            glm::vec3 ccwNormal = glm::cross(position(b) - position(a), position(c) - position(a));
            // The three normals must match exactly, which means a vertex is never shared between
            // faces that point different ways.
            EXPECT_EQ(normal(a), normal(b)) << "triangle " << t / 3;
            EXPECT_EQ(normal(a), normal(c)) << "triangle " << t / 3;
            // For a face pointing to +z, the corners (0, 0), (0, 1), (1, 0) run clockwise; their
            // cross product is (0, 0, -1) and the dot product -1. A triangle without area gives 0
            // and fails too.
            EXPECT_LT(glm::dot(ccwNormal, normal(a)), 0.0f) << "triangle " << t / 3;
        }
        for (size_t v = 0; v < used.size(); v++)
            EXPECT_TRUE(used[v]) << "vertex " << v << " is never drawn";
    }
}

// GL reports -1 for a name that is not an active uniform, which includes one that is declared but
// has no effect on the output.
TEST_F(SharedMeshTest, EveryHexShaderUniformExists) {
    RPrism box(glm::vec3(0), glm::vec3(1));
    drawOnce(box);
    for (const char* name :
         {"u_mRotation", "u_model", "u_view", "u_projection", "u_color", "u_lightPos"})
        EXPECT_GE(box.getShader()->getUniformLocation(name), 0) << name;
}

// What a draw leaves in the program: the instance's rotation alone (for the normals), its model
// matrix, the camera's two matrices, its colour and its light.
TEST_F(SharedMeshTest, DrawHandsTheInstanceToTheShader) {
    std::vector<MeshInfo> infos = meshInfos();
    infos.push_back({"ResourceBlock", [] { return new ResourceBlock(glm::vec3(0), glm::vec3(1)); },
                     &RPrism::sharedVb, &RPrism::sharedIb, &RPrism::sharedVa, &RPrism::sharedShader,
                     576, 144});
    Camera camera = gameLikeCamera(3.0f, -2.0f, 7.0f);
    for (const MeshInfo& info : infos) {
        SCOPED_TRACE(info.name);
        std::unique_ptr<Sprite> prism(info.make());
        // The values differ from axis to axis and from field to field, so a swapped component or a
        // mixed-up uniform shows in the comparison.
        prism->position = glm::vec3(1.0f, -4.0f, 0.5f);
        prism->scale = glm::vec3(2.0f, 3.0f, 0.5f);
        prism->rotation = glm::vec3(0.3f, -0.2f, 1.1f);
        prism->color = glm::vec3(0.1f, 0.7f, 0.4f);
        prism->lightPos = glm::vec3(5.0f, 6.0f, 9.0f);
        prism->draw(&camera);

        const glm::mat4 identity(1.0f);
        // The rightmost factor acts first: z, then y, then x. Scale is left out, since an uneven
        // scale such as (2, 3, 0.5) would tilt the normals.
        const glm::mat4 rotation = glm::rotate(identity, 0.3f, glm::vec3(1, 0, 0)) *
                                   glm::rotate(identity, -0.2f, glm::vec3(0, 1, 0)) *
                                   glm::rotate(identity, 1.1f, glm::vec3(0, 0, 1));
        const glm::mat4 model = glm::translate(identity, prism->position) * rotation *
                                glm::scale(identity, prism->scale);
        // A pair of pointers in braces picks the vector's range constructor, so each matrix
        // becomes its 16 floats, column by column.
        const struct {
            const char* name;
            std::vector<float> value;
        } uniforms[] = {
            {"u_mRotation", {glm::value_ptr(rotation), glm::value_ptr(rotation) + 16}},
            {"u_model", {glm::value_ptr(model), glm::value_ptr(model) + 16}},
            {"u_view",
             [&] {
                 // The named copy keeps both pointers inside one matrix; two separate calls could
                 // return two different temporaries.
                 glm::mat4 m = camera.getView();
                 return std::vector<float>(glm::value_ptr(m), glm::value_ptr(m) + 16);
             }()},
            {"u_projection",
             [&] {
                 glm::mat4 m = camera.getProjection();
                 return std::vector<float>(glm::value_ptr(m), glm::value_ptr(m) + 16);
             }()},
            {"u_color", {0.1f, 0.7f, 0.4f}},
            {"u_lightPos", {5.0f, 6.0f, 9.0f}},
        };
        const GLuint program = prism->getShader()->rendererID;
        for (const auto& uniform : uniforms) {
            // glGetUniformfv writes as many floats as the uniform's type holds, so the room must
            // match: 16 for a matrix, 3 for a vector.
            std::vector<float> value(uniform.value.size());
            glGetUniformfv(program, glGetUniformLocation(program, uniform.name), value.data());
            for (size_t i = 0; i < value.size(); i++)
                EXPECT_NEAR(value[i], uniform.value[i], 1e-5f) << uniform.name << "[" << i << "]";
        }
    }
}

// Draws one prism class with the game camera and reads the picture back.
class PrismPictureTest : public WorldGLTest, public ::testing::WithParamInterface<int> {
  protected:
    struct Picture {
        glm::u8vec4 face;
        glm::u8vec4 outside;
    };

    // The first prism of a class builds its shader, which echoes its source: kept out of the
    // output so that a failure's message comes first.
    std::unique_ptr<Sprite> makePrism() {
        CaptureStdout();
        std::unique_ptr<Sprite> prism = prismOfTheClass();
        GetCapturedStdout();
        return prism;
    }

    // The test parameter picks the class. The numbering 0 to 3 must agree with the points in
    // facePoint and the names in prismClassName.
    std::unique_ptr<Sprite> prismOfTheClass() {
        const glm::vec3 size(8, 8, 1);
        switch (GetParam()) {
        case 0:
            return std::make_unique<HexCorner>(glm::vec3(0), size, 0.0f);
        case 1:
            return std::make_unique<RPrism>(glm::vec3(0), size);
        case 2:
            return std::make_unique<TPrism>(glm::vec3(0), size);
        default:
            return std::make_unique<ResourceBlock>(glm::vec3(0), size);
        }
    }

    // A point inside the front face of each shape.
    glm::vec3 facePoint() const {
        // The points are for the size (8, 8, 1) used above. The box covers y 0 to 8, so (0, 4) is
        // its middle, while the corner block lies at negative x, from about -5.9 to 0.
        const glm::vec3 points[] = {{-3.2f, 0, 0.5f}, {0, 4, 0.5f}, {0, 2.5f, 0.5f}, {0, 4, 0.5f}};
        return points[GetParam()];
    }

    Picture draw(Sprite& prism) {
        Camera camera = gameLikeCamera(0.0f, 0.0f, 5.0f);
        // The class's first draw builds the mesh and echoes the shader. Doing it before the
        // capture leaves only the second draw's output in drawOutput, and clearFrame then wipes
        // the pixels it left.
        drawOnce(prism);
        clearFrame();
        CaptureStdout();
        prism.draw(&camera);
        drawOutput = GetCapturedStdout();
        // Only the prism's z is added, so the sample hits the face as long as the prism stays at x
        // = y = 0.
        const glm::ivec2 face =
            pixelOf(camera, facePoint() + glm::vec3(0.0f, 0.0f, prism.position.z));
        const glm::ivec2 outside = pixelOf(camera, glm::vec3(15, 15, 0));
        return {pixel(face.x, face.y), pixel(outside.x, outside.y)};
    }

    // Whatever the captured draw printed; each call of draw replaces it.
    std::string drawOutput;
};

TEST_P(PrismPictureTest, FrontFaceIsDrawnAndLitFromItsSide) {
    std::unique_ptr<Sprite> prism = makePrism();
    const glm::vec3 color = prism->color;

    // The front face points to +z, so the light at z = 20 is before it and the one at -20 behind
    // it. The same prism is drawn twice, so the new light must take effect without a rebuild.
    prism->lightPos = glm::vec3(0, 0, 20);
    const Picture lit = draw(*prism);
    EXPECT_EQ(drawOutput, "") << "no GL error and no missing uniform";
    prism->lightPos = glm::vec3(0, 0, -20);
    const Picture away = draw(*prism);

    EXPECT_EQ(lit.outside, glm::u8vec4(0, 0, 0, 255));
    for (int channel = 0; channel < 3; channel++) {
        // The pickup's colour (0.8, 0, 0) has two empty channels. These must be exactly 0, as the
        // strict comparisons below could not hold for them.
        if (color[channel] == 0.0f) {
            EXPECT_EQ(lit.face[channel], 0) << "channel " << channel;
            continue;
        }
        // Facing the light the face shows nearly its full colour; turned away only a dim part.
        EXPECT_GT(lit.face[channel], 0.8f * 255 * color[channel]) << "channel " << channel;
        EXPECT_GT(away.face[channel], 0) << "channel " << channel;
        EXPECT_LT(away.face[channel], 0.6f * lit.face[channel]) << "channel " << channel;
    }
    EXPECT_EQ(lit.face.a, 255);
}

TEST_P(PrismPictureTest, UnwrittenLightSitsAtTheOrigin) {
    std::unique_ptr<Sprite> prism = makePrism();
    // Lifted so that the origin lies in front of the front face.
    prism->position.z = -3.0f;
    const Picture unwritten = draw(*prism);
    prism->lightPos = glm::vec3(0.0f);
    const Picture origin = draw(*prism);
    prism->lightPos = glm::vec3(0, 0, -20);
    const Picture behind = draw(*prism);
    EXPECT_EQ(unwritten.face, origin.face);
    // Without this, the equality above would also pass if the light had no effect at all. The
    // light at z = -20 is behind the face, so the red must drop.
    EXPECT_GT(static_cast<int>(unwritten.face.r), static_cast<int>(behind.face.r));
}

std::string prismClassName(const ::testing::TestParamInfo<int>& info) {
    const char* names[] = {"HexCorner", "RPrism", "TPrism", "ResourceBlock"};
    return names[info.param];
}

// Range leaves out its end, so the parameters are 0 to 3, the valid indexes of the name and point
// tables.
INSTANTIATE_TEST_SUITE_P(EachClass, PrismPictureTest, ::testing::Range(0, 4), prismClassName);

// A sprite on the start-up rectangle mesh, to reach the default uniform step.
class RectangleSprite : public Sprite {
  public:
    RectangleSprite() : Sprite(glm::vec3(0), glm::vec3(4, 4, 1), 0.0f) {}
    // The getters hand out the global rectangle resources, so setUpSharedResources has to run
    // before the first draw.
    VertexBuffer* getVb() override { return rectangleVertexBuffer; }
    IndexBuffer* getIb() override { return rectangleIndexBuffer; }
    VertexArray* getVa() override { return rectangleVertexArray; }
    Shader* getShader() override { return rectangleShader; }
};

using DefaultUniformTest = WorldGLTest;

TEST_F(DefaultUniformTest, DrawsWithTheFullTransform) {
    setUpSharedResources();
    RectangleSprite square;
    Camera camera = gameLikeCamera(0.0f, 0.0f, 5.0f);
    clearFrame();
    CaptureStdout();
    square.draw(&camera);
    EXPECT_EQ(GetCapturedStdout(), "");
    // The square hangs below and right of its origin: from (0, 0) to (4, -4).
    const glm::ivec2 inside = pixelOf(camera, glm::vec3(2, -2, 0));
    const glm::ivec2 outside = pixelOf(camera, glm::vec3(-2, 2, 0));
    EXPECT_EQ(pixel(inside.x, inside.y), glm::u8vec4(255, 255, 255, 255));
    EXPECT_EQ(pixel(outside.x, outside.y), glm::u8vec4(0, 0, 0, 255));
}

} // namespace
