/*
 * Fills the table from character code to glyph texture that Text looks up, and makes the shader
 * that tints the glyphs. One glyph list yields both the paths to prefetch and the textures to
 * load, so the two agree in spelling and order. Loading comes before any Text is laid out, because
 * setText takes the pointers as they are then.
 */
#include "text/glyphset.h"

#include "render/imageprefetch.h"
#include "render/shader.h"
#include "render/texture.h"

#include <string>
#include <vector>

Shader* textShader = nullptr;
Texture* glyphTextures[glyphTableSize] = {};

namespace {
struct Glyph {
    char code;
    std::string name;
};

std::vector<Glyph> glyphSet() {
    std::vector<Glyph> glyphs;
    for (char c = '0'; c <= '9'; c++)
        glyphs.push_back({c, std::string(1, c)});
    for (char c = 'A'; c <= 'Z'; c++)
        glyphs.push_back({c, std::string(1, c)});
    // The prefix keeps the cases apart even where file names ignore case: 'a' reads img_u_a.png,
    // 'A' reads img_A.png.
    for (char c = 'a'; c <= 'z'; c++)
        glyphs.push_back({c, "u_" + std::string(1, c)});
    glyphs.push_back({'$', "dollar"});
    glyphs.push_back({'-', "minus"});
    glyphs.push_back({':', "colon"});
    glyphs.push_back({'(', "leftBracket"});
    glyphs.push_back({')', "rightBracket"});
    glyphs.push_back({' ', "space"});
    glyphs.push_back({'+', "plus"});
    glyphs.push_back({'.', "period"});
    return glyphs;
}

std::string imagePath(const Glyph& glyph) {
    return "../assets/characters/img_" + glyph.name + ".png";
}
} // namespace

std::vector<std::string> glyphImagePaths() {
    std::vector<std::string> paths;
    for (const Glyph& glyph : glyphSet())
        paths.push_back(imagePath(glyph));
    return paths;
}

void loadGlyphSet() {
    textShader = new Shader("../shaders/textShader.shader");
    for (const Glyph& glyph : glyphSet()) {
        const std::string path = imagePath(glyph);
        glyphTextures[static_cast<unsigned char>(glyph.code)] =
            new Texture(path, takePrefetchedImage(path));
    }
}

void deleteGlyphTextures() {
    // Taken by reference so the null lands in the table itself, where setText then skips that
    // character.
    for (Texture*& texture : glyphTextures) {
        delete texture;
        texture = nullptr;
    }
}

void deleteTextShader() {
    delete textShader;
    textShader = nullptr;
}
