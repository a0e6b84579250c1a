/*
 * Draws a frame's list in two passes, prisms and then quads, refilling an instance buffer for each
 * pass that has something to draw. The constructor builds the programs, copies the prism meshes
 * into a buffer texture and loads the glyph images into an array texture; it needs a current GL
 * context and the game's shared prism and quad buffers already made. Vertex arrays tie the fields
 * of PrismInstance and QuadInstance to shader locations, so structures, attribute counts and
 * shader inputs have to change together.
 */
#include "referencerenderer.h"

#include "render/indexbuffer.h"
#include "render/texture.h"
#include "render/texturedquad.h"
#include "render/vertexbuffer.h"
#include "world/hexcorner.h"
#include "world/rprism.h"
#include "world/tprism.h"

#include <stb_image.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <stdexcept>

namespace {

// The game's prism shader with the per-instance values read from attributes instead of
// uniforms and the mesh's vertices fetched by number, so that the three meshes share one draw
// and the prisms keep the game's order; the arithmetic is the same, so the pixels are.
const char* prismVertexSource = R"(#version 150 core
#extension GL_ARB_explicit_attrib_location : require
layout(location = 0) in mat4 i_model;
layout(location = 4) in mat4 i_mRotation;
layout(location = 8) in vec3 i_color;
layout(location = 9) in vec3 i_lightPos;
layout(location = 10) in float i_kind;
uniform samplerBuffer u_meshes;
uniform mat4 u_view;
uniform mat4 u_projection;
out vec3 v_worldPos;
out vec3 v_normal;
flat out vec3 v_color;
flat out vec3 v_lightPos;
void main()
{
    int vertex = (int(i_kind) * MESH_VERTICES + gl_VertexID) * 2;
    vec3 position = texelFetch(u_meshes, vertex).xyz;
    vec3 normal = texelFetch(u_meshes, vertex + 1).xyz;
    vec4 worldPos = i_model * vec4(position, 1.0);
    v_worldPos = worldPos.xyz;
    v_normal = normalize((i_mRotation * vec4(normal, 0.0)).xyz);
    v_color = i_color;
    v_lightPos = i_lightPos;
    gl_Position = u_projection * u_view * worldPos;
}
)";

// The normal is normalised again because interpolation can shorten it. A face turned straight to
// the light gets 0.3 + 0.7 * 1 = 1.0 of its colour, and one turned away keeps the ambient 0.3.
const char* prismFragmentSource = R"(#version 150 core
in vec3 v_worldPos;
in vec3 v_normal;
flat in vec3 v_color;
flat in vec3 v_lightPos;
out vec4 color;
void main()
{
    const float ambient = 0.3;
    vec3 toLight = normalize(v_lightPos - v_worldPos);
    float diffuse = max(dot(normalize(v_normal), toLight), 0.0);
    color = vec4(v_color * (ambient + (1.0 - ambient) * diffuse), 1.0);
}
)";

// The matrix at location 2 also takes 3, 4 and 5, which is why the tint sits at 6. Locations 0 and
// 1 advance per vertex, the rest per quad.
const char* quadVertexSource = R"(#version 150 core
#extension GL_ARB_explicit_attrib_location : require
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 texCoord;
layout(location = 2) in mat4 i_mvp;
layout(location = 6) in vec3 i_tint;
layout(location = 7) in float i_glyph;
out vec2 v_TexCoord;
flat out vec3 v_tint;
flat out float v_glyph;
void main()
{
    gl_Position = i_mvp * vec4(position, 0.0, 1.0);
    v_TexCoord = texCoord;
    v_tint = i_tint;
    v_glyph = i_glyph;
}
)";

const char* imageFragmentSource = R"(#version 150 core
in vec2 v_TexCoord;
uniform sampler2D u_Texture;
out vec4 color;
void main()
{
    color = texture(u_Texture, v_TexCoord);
}
)";

// The third coordinate picks the layer; it is passed flat, so each fragment gets the exact whole
// number. The tint's alpha of 1.0 leaves the glyph's own alpha in charge.
const char* glyphFragmentSource = R"(#version 150 core
in vec2 v_TexCoord;
flat in vec3 v_tint;
flat in float v_glyph;
uniform sampler2DArray u_Glyphs;
out vec4 color;
void main()
{
    color = vec4(v_tint, 1.0) * texture(u_Glyphs, vec3(v_TexCoord, v_glyph));
}
)";

// The buffer, array and plain 2D textures can share one unit because each kind has its own binding
// target there.
constexpr GLuint textureUnit = 1;

// The most indices of any prism mesh (the corner block's); shorter meshes are padded with
// triangles of no area.
constexpr int meshVertices = 60;

// Puts MESH_VERTICES on the second line of the source, since #version has to come first; the
// shader's step from mesh to mesh thus follows the constant. A source that does not compile throws
// with the driver's log, cut to 2047 characters.
GLuint compile(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    const std::string defined =
        std::string(source).insert(std::string(source).find('\n') + 1,
                                   "#define MESH_VERTICES " + std::to_string(meshVertices) + "\n");
    const char* text = defined.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        throw std::runtime_error(std::string("reference shader: ") + log);
    }
    return shader;
}

GLuint link(const char* vertexSource, const char* fragmentSource) {
    const GLuint program = glCreateProgram();
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Deleting an attached shader only marks it, so both live on until the program itself is
    // deleted.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return program;
}

// Consecutive float attributes of one instance structure, starting at location first; a
// matrix takes four locations of four floats.
void pointInstanceAttributes(GLuint first, const int* floatCounts, int count, GLsizei stride,
                             size_t offset) {
    // For PrismInstance the eight matrix columns lie 16 bytes apart at 0 to 112, the colour at
    // 128, the light at 140 and the kind at 152. The counts must cover the fields in order and
    // without gaps.
    for (int i = 0; i < count; i++) {
        glEnableVertexAttribArray(first + i);
        // This records the buffer bound to GL_ARRAY_BUFFER in the bound vertex array, so callers
        // bind both first.
        glVertexAttribPointer(first + i, floatCounts[i], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
        glVertexAttribDivisor(first + i, 1);
        offset += sizeof(float) * floatCounts[i];
    }
}

// The game's quad buffers as attributes 0 (position) and 1 (texture coordinate).
void pointQuadAttributes() {
    const GLsizei stride = 4 * sizeof(float);
    glBindBuffer(GL_ARRAY_BUFFER, quadVertexBuffer->rendererID);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    // The index buffer binding belongs to the vertex array, unlike the GL_ARRAY_BUFFER one, so it
    // has to be made while quadArray is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer->rendererID);
}

// One game prism mesh read back from its buffers, its triangles listed vertex by vertex as
// (position, 0), (normal, 0) pairs and padded to meshVertices. Read through the copy target, so
// that no vertex array's index buffer changes.
std::vector<glm::vec4> unrolledMesh(const VertexBuffer& vertexBuffer,
                                    const IndexBuffer& indexBuffer) {
    std::vector<uint32_t> indices(indexBuffer.getCount());
    glBindBuffer(GL_COPY_READ_BUFFER, indexBuffer.rendererID);
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0,
                       static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data());
    GLint bytes = 0;
    glBindBuffer(GL_COPY_READ_BUFFER, vertexBuffer.rendererID);
    glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &bytes);
    std::vector<float> vertices(static_cast<size_t>(bytes) / sizeof(float));
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, bytes, vertices.data());
    std::vector<glm::vec4> unrolled;
    for (int i = 0; i < meshVertices; i++) {
        // Six floats make a vertex, position then normal. Past the end the last index repeats:
        // with 24 indices, steps 24 to 59 all fetch the one at 23, giving 12 triangles with three
        // equal corners. That relies on at least one index and a count divisible by three.
        const float* vertex = &vertices[6 * indices[std::min<size_t>(i, indices.size() - 1)]];
        unrolled.emplace_back(vertex[0], vertex[1], vertex[2], 0.0f);
        unrolled.emplace_back(vertex[3], vertex[4], vertex[5], 0.0f);
    }
    return unrolled;
}

// Replaces the buffer's whole store, so the data may grow or shrink between frames, while
// attribute pointers stay valid because the buffer's name does not change.
template <typename T> void upload(GLuint buffer, const std::vector<T>& data) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(),
                 GL_STREAM_DRAW);
}

} // namespace

ReferenceRenderer::ReferenceRenderer() {
    prismProgram = link(prismVertexSource, prismFragmentSource);
    viewLocation = glGetUniformLocation(prismProgram, "u_view");
    projectionLocation = glGetUniformLocation(prismProgram, "u_projection");
    glUseProgram(prismProgram);
    glUniform1i(glGetUniformLocation(prismProgram, "u_meshes"), textureUnit);
    buildMeshTexture();
    const int prismAttributes[] = {4, 4, 4, 4, 4, 4, 4, 4, 3, 3, 1};
    glGenVertexArrays(1, &prismArray);
    glGenBuffers(1, &prismInstances);
    glBindVertexArray(prismArray);
    glBindBuffer(GL_ARRAY_BUFFER, prismInstances);
    pointInstanceAttributes(0, prismAttributes, 11, sizeof(PrismInstance), 0);

    imageProgram = link(quadVertexSource, imageFragmentSource);
    glyphProgram = link(quadVertexSource, glyphFragmentSource);
    glUseProgram(imageProgram);
    glUniform1i(glGetUniformLocation(imageProgram, "u_Texture"), textureUnit);
    glUseProgram(glyphProgram);
    glUniform1i(glGetUniformLocation(glyphProgram, "u_Glyphs"), textureUnit);
    glUseProgram(0);
    glGenVertexArrays(1, &quadArray);
    glGenBuffers(1, &quadInstances);
    glBindVertexArray(quadArray);
    // Only the per-vertex attributes are fixed here; the per-instance ones depend on where a batch
    // starts and are set while drawing.
    pointQuadAttributes();
    glBindVertexArray(0);

    buildGlyphArray();
}

// Frees only what this object made, not the game's meshes or image textures, and needs the GL
// context still current.
ReferenceRenderer::~ReferenceRenderer() {
    glDeleteTextures(1, &glyphArray);
    glDeleteBuffers(1, &quadInstances);
    glDeleteVertexArrays(1, &quadArray);
    glDeleteProgram(glyphProgram);
    glDeleteProgram(imageProgram);
    glDeleteTextures(1, &meshTexture);
    glDeleteBuffers(1, &meshBuffer);
    glDeleteBuffers(1, &prismInstances);
    glDeleteVertexArrays(1, &prismArray);
    glDeleteProgram(prismProgram);
}

// The three prism meshes one after the other in a buffer texture, in PrismKind order.
void ReferenceRenderer::buildMeshTexture() {
    std::vector<glm::vec4> meshes;
    // These lists have to follow the enum: kind 2 reads from texel 2 * 60 * 2 = 240 on, with two
    // texels for each of a mesh's 60 vertices.
    const VertexBuffer* vertexBuffers[] = {HexCorner::sharedVb, RPrism::sharedVb, TPrism::sharedVb};
    const IndexBuffer* indexBuffers[] = {HexCorner::sharedIb, RPrism::sharedIb, TPrism::sharedIb};
    for (int kind = 0; kind < prismKindCount; kind++) {
        const std::vector<glm::vec4> mesh = unrolledMesh(*vertexBuffers[kind], *indexBuffers[kind]);
        meshes.insert(meshes.end(), mesh.begin(), mesh.end());
    }
    glGenBuffers(1, &meshBuffer);
    glBindBuffer(GL_TEXTURE_BUFFER, meshBuffer);
    glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(meshes.size() * sizeof(glm::vec4)),
                 meshes.data(), GL_STATIC_DRAW);
    glGenTextures(1, &meshTexture);
    glActiveTexture(GL_TEXTURE0 + textureUnit);
    glBindTexture(GL_TEXTURE_BUFFER, meshTexture);
    // The texture has no storage of its own and reads from meshBuffer, so the buffer has to live
    // as long.
    glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, meshBuffer);
}

// Every glyph image as one layer, in the order ReferenceDrawList numbers them; all glyph
// images have the same size.
void ReferenceRenderer::buildGlyphArray() {
    const std::vector<const Texture*> glyphs = ReferenceDrawList::glyphLayerOrder();
    glGenTextures(1, &glyphArray);
    glActiveTexture(GL_TEXTURE0 + textureUnit);
    glBindTexture(GL_TEXTURE_2D_ARRAY, glyphArray);
    // Only level 0 is filled; the default minifying filter would want mipmaps and leave the
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The first glyph sets the width and height of every layer, so there has to be at least one
    // glyph.
    const int size = glyphs.front()->width;
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, size, size, static_cast<GLsizei>(glyphs.size()),
                 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL takes the bottom row first, while images are decoded top row first. The setting stays on
    // for this thread.
    stbi_set_flip_vertically_on_load_thread(1);
    for (size_t layer = 0; layer < glyphs.size(); layer++) {
        int width = 0, height = 0, channels = 0;
        stbi_uc* pixels = stbi_load(glyphs[layer]->filePath.c_str(), &width, &height, &channels, 4);
        if (!pixels || width != size || height != size)
            throw std::runtime_error("glyph images of different sizes: " + glyphs[layer]->filePath);
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, static_cast<GLint>(layer), size, size, 1,
                        GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        stbi_image_free(pixels);
    }
}

// Whether an image has any pixel that is not fully opaque; decoded once per file.
bool ReferenceRenderer::translucent(const Texture* texture) {
    auto known = translucentFiles.find(texture->filePath);
    if (known != translucentFiles.end())
        return known->second;
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(texture->filePath.c_str(), &width, &height, &channels, 4);
    bool partial = false;
    // Alpha is the fourth byte: pixel 2 has it at 11. An image that can't be decoded skips the
    // loop, counts as opaque and is remembered so.
    for (size_t i = 0; pixels && i < static_cast<size_t>(width) * height; i++)
        partial = partial || pixels[4 * i + 3] != 255;
    stbi_image_free(pixels);
    translucentFiles[texture->filePath] = partial;
    return partial;
}

void ReferenceRenderer::draw(const ReferenceDrawList& list) {
    drawPrisms(list);
    drawQuads(list);
    glEnable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
}

void ReferenceRenderer::drawPrisms(const ReferenceDrawList& list) {
    if (list.prisms.empty())
        return;
    glDisable(GL_BLEND);
    glUseProgram(prismProgram);
    glUniformMatrix4fv(viewLocation, 1, GL_FALSE, &list.view[0][0]);
    glUniformMatrix4fv(projectionLocation, 1, GL_FALSE, &list.projection[0][0]);
    glActiveTexture(GL_TEXTURE0 + textureUnit);
    glBindTexture(GL_TEXTURE_BUFFER, meshTexture);
    glBindVertexArray(prismArray);
    upload(prismInstances, list.prisms);
    // No index buffer takes part: gl_VertexID runs from 0 to 59 for each prism, and the shader
    // looks up the vertex itself.
    glDrawArraysInstanced(GL_TRIANGLES, 0, meshVertices, static_cast<GLsizei>(list.prisms.size()));
}

// Moves the attribute pointers to a batch's first record, as a 3.2 context has no draw call with a
// base instance. A record is 80 bytes, so a batch starting at instance 5 reads from byte 400.
void ReferenceRenderer::pointQuadInstances(size_t firstInstance) {
    static const int quadAttributes[] = {4, 4, 4, 4, 3, 1};
    glBindBuffer(GL_ARRAY_BUFFER, quadInstances);
    pointInstanceAttributes(2, quadAttributes, 6, sizeof(QuadInstance),
                            firstInstance * sizeof(QuadInstance));
}

void ReferenceRenderer::drawQuads(const ReferenceDrawList& list) {
    if (list.quads.empty())
        return;
    // All batches share one upload, and first tracks where each begins: batches of 3 and 5 quads
    // start at 0 and 3.
    std::vector<QuadInstance> all;
    for (const QuadBatch& batch : list.quads)
        all.insert(all.end(), batch.instances.begin(), batch.instances.end());
    glBindVertexArray(quadArray);
    upload(quadInstances, all);
    glActiveTexture(GL_TEXTURE0 + textureUnit);
    size_t first = 0;
    for (const QuadBatch& batch : list.quads) {
        const bool glyphs = batch.texture == nullptr;
        if (glyphs || translucent(batch.texture))
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        glUseProgram(glyphs ? glyphProgram : imageProgram);
        if (glyphs)
            glBindTexture(GL_TEXTURE_2D_ARRAY, glyphArray);
        else
            glBindTexture(GL_TEXTURE_2D, batch.texture->rendererID);
        pointQuadInstances(first);
        // The null pointer is an offset of 0 into the index buffer that quadArray remembers.
        glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.instances.size()));
        first += batch.instances.size();
    }
}
