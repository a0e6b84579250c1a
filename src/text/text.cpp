#include "text/text.h"

#include "text/glyphset.h"

#include <utility>

namespace {
// The glyph of one byte, or null for a byte outside the glyph set.
Texture* glyphTexture(char byte) {
    int code = static_cast<signed char>(byte);
    if (code < 0 || code >= glyphTableSize)
        return nullptr;
    return glyphTextures[code];
}
} // namespace

Text::Text(std::string text, float glyphWidth, float glyphHeight)
    : text(text), glyphWidth(glyphWidth), glyphHeight(glyphHeight) {
    setText(std::move(text));
}

// Glyph k (counting from 1) is centred at k * glyphWidth + start. A byte without a glyph is
// skipped but keeps its place, so the rest of the string stays where it would have been.
void Text::setText(std::string s) {
    const float start = x - static_cast<float>(s.size()) * glyphWidth * 0.5f;
    text = std::move(s);
    glyphs.clear();
    glyphs.reserve(text.size());
    for (size_t i = 0; i < text.size(); i++) {
        Texture* texture = glyphTexture(text[i]);
        if (!texture)
            continue;
        Character& glyph = glyphs.emplace_back(glm::vec3(0.0f, 0.0f, -1.0f), textShader, texture);
        const float k = static_cast<float>(i + 1);
        glyph.scale = glm::vec2(glyphWidth, glyphHeight);
        glyph.position = glm::vec3(k * glyphWidth + start, y, z);
    }
}

void Text::draw(Camera* camera) {
    for (Character& glyph : glyphs) {
        glyph.color = color;
        glyph.draw(camera);
    }
}
