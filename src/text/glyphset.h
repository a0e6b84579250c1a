#pragma once

#include <string>
#include <vector>

class Shader;
class Texture;

constexpr int glyphTableSize = 222;

extern Shader* textShader;
// Indexed by character code; only the 70 characters of the glyph set are filled.
extern Texture* glyphTextures[glyphTableSize];

// The glyph images in the order loadGlyphSet makes their textures, for prefetchImages.
std::vector<std::string> glyphImagePaths();
void loadGlyphSet();
void deleteGlyphTextures();
void deleteTextShader();
