#pragma once

class Shader;
class Texture;

constexpr int glyphTableSize = 222;

extern Shader* textShader;
// Indexed by character code; only the 70 characters of the glyph set are filled.
extern Texture* glyphTextures[glyphTableSize];

void loadGlyphSet();
void deleteGlyphTextures();
void deleteTextShader();
