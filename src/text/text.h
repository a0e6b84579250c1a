#pragma once

#include "text/character.h"

#include <string>
#include <vector>

class Camera;

// A string laid out as a row of glyph images, centred on x + glyphWidth / 2.
class Text {
  public:
    Text(std::string text, float glyphWidth, float glyphHeight);

    // Lays the string out again from the current x, y, z and glyph size.
    void setText(std::string s);
    void draw(Camera* camera);

    std::string text;
    float glyphWidth;
    float glyphHeight;
    float x = 0.0f;
    float y = 0.0f;
    float z = -1.0f;
    std::vector<Character> glyphs;
    glm::vec3 color{1.0f, 1.0f, 1.0f};
};
