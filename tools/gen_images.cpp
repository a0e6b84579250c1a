// Draws the game's pictures: the 70 glyph images, the three button images, the heart, the
// background of the transition screen and the desktop icons. Run from build/, the output is
// committed.
//
//   gen_images [outputFolder [fontFile [iconFolder]]]
//
// outputFolder defaults to ../assets, fontFile to DejaVu Sans Mono Bold, iconFolder to
// ../packaging/icons.
//
// The pictures are sized for a 1920 x 1080 window, where one guiCamera unit is 96 pixels wide and
// 108 high: drawn with nearest filtering at that size every texel lands on one pixel.

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_PERLIN_IMPLEMENTATION
#include <stb/stb_perlin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const defaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";
constexpr int glyphCell = 48;
constexpr int glyphMarginX = 4; // keeps neighbouring glyphs apart, as they are laid edge to edge
constexpr int glyphMarginY = 1;

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

Color rgb(float r, float g, float b) {
    return {r, g, b, 1.0f};
}

Color mix(Color from, Color to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

Color times(Color c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

float smoothstep(float edge0, float edge1, float v) {
    float t = clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// Straight (not premultiplied) RGBA in 0..1, top row first.
struct Image {
    Image(int width, int height, Color fill = {})
        : width(width), height(height), pixels(static_cast<size_t>(width) * height, fill) {}

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    Color& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }

    // Paints `c` over the pixel with the given coverage (source-over).
    void blend(int x, int y, Color c, float coverage) {
        if (!contains(x, y))
            return;
        float a = clamp01(c.a * coverage);
        if (a <= 0.0f)
            return;
        Color& d = at(x, y);
        float outA = a + d.a * (1.0f - a);
        float keep = d.a * (1.0f - a);
        d = {(c.r * a + d.r * keep) / outA, (c.g * a + d.g * keep) / outA,
             (c.b * a + d.b * keep) / outA, outA};
    }

    // Adds light, for stars and glows on the opaque background.
    void add(int x, int y, Color c, float amount) {
        if (!contains(x, y))
            return;
        Color& d = at(x, y);
        d.r += c.r * amount;
        d.g += c.g * amount;
        d.b += c.b * amount;
    }

    int width;
    int height;
    std::vector<Color> pixels;
};

bool savePng(const Image& image, const fs::path& path, int channels) {
    std::vector<unsigned char> bytes;
    bytes.reserve(image.pixels.size() * channels);
    for (const Color& p : image.pixels) {
        const float values[4] = {p.r, p.g, p.b, p.a};
        for (int c = 0; c < channels; c++)
            bytes.push_back(static_cast<unsigned char>(std::lround(clamp01(values[c]) * 255.0f)));
    }
    stbi_write_png_compression_level = 9;
    return stbi_write_png(path.string().c_str(), image.width, image.height, channels, bytes.data(),
                          image.width * channels) != 0;
}

// Renders a picture by averaging n x n samples per pixel of a shading function that returns a
// straight-alpha colour at a point in pixel coordinates.
Image supersample(int width, int height, int n, const std::function<Color(float, float)>& shade) {
    Image image(width, height);
    const float weight = 1.0f / static_cast<float>(n * n);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            Color sum;
            for (int sy = 0; sy < n; sy++) {
                for (int sx = 0; sx < n; sx++) {
                    Color c = shade(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / n,
                                    static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / n);
                    sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
                }
            }
            if (sum.a > 0.0f)
                image.at(x, y) = {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a * weight};
        }
    }
    return image;
}

// Small fixed-seed generator, so every run draws the same sky.
struct Random {
    uint32_t state;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
};

// ---------------------------------------------------------------------------------------------
// Fonts

struct Font {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

bool loadFont(const fs::path& path, Font& font) {
    std::ifstream in(path, std::ios::binary);
    font.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !font.data.empty() && stbtt_InitFont(&font.info, font.data.data(), 0) != 0;
}

struct Box {
    int x0, y0, x1, y1; // font units, y up
};

Box glyphBox(const Font& font, int codepoint) {
    Box box{};
    stbtt_GetCodepointBox(&font.info, codepoint, &box.x0, &box.y0, &box.x1, &box.y1);
    return box;
}

float advance(const Font& font, int codepoint) {
    int width = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&font.info, codepoint, &width, &bearing);
    return static_cast<float>(width);
}

struct Pen {
    float x;        // left edge of the first character's advance box
    float baseline; // pixels from the top
    float scaleX;   // pixels per font unit
    float scaleY;
    float tracking; // extra pixels between characters
};

void drawCharacter(Image& image, const Font& font, int codepoint, const Pen& pen, Color color) {
    const float originX = std::floor(pen.x), originY = std::floor(pen.baseline);
    const float shiftX = pen.x - originX, shiftY = pen.baseline - originY;
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBoxSubpixel(&font.info, codepoint, pen.scaleX, pen.scaleY, shiftX,
                                        shiftY, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0)
        return;
    std::vector<unsigned char> coverage(static_cast<size_t>(w) * h);
    stbtt_MakeCodepointBitmapSubpixel(&font.info, coverage.data(), w, h, w, pen.scaleX, pen.scaleY,
                                      shiftX, shiftY, codepoint);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            image.blend(static_cast<int>(originX) + x0 + x, static_cast<int>(originY) + y0 + y,
                        color, coverage[static_cast<size_t>(y) * w + x] / 255.0f);
}

void drawString(Image& image, const Font& font, const std::string& s, Pen pen, Color color) {
    for (char c : s) {
        const int codepoint = static_cast<unsigned char>(c);
        drawCharacter(image, font, codepoint, pen, color);
        pen.x += advance(font, codepoint) * pen.scaleX + pen.tracking;
    }
}

float stringWidth(const Font& font, const std::string& s, const Pen& pen) {
    float width = 0.0f;
    for (char c : s)
        width += advance(font, static_cast<unsigned char>(c)) * pen.scaleX;
    return width + pen.tracking * static_cast<float>(s.size() - 1);
}

// ---------------------------------------------------------------------------------------------
// Glyph set

struct GlyphFile {
    char code;
    std::string name;
};

// The characters the game can show and their image names.
std::vector<GlyphFile> glyphFiles() {
    std::vector<GlyphFile> files;
    for (char c = '0'; c <= '9'; c++)
        files.push_back({c, std::string(1, c)});
    for (char c = 'A'; c <= 'Z'; c++)
        files.push_back({c, std::string(1, c)});
    for (char c = 'a'; c <= 'z'; c++)
        files.push_back({c, "u_" + std::string(1, c)});
    files.push_back({'$', "dollar"});
    files.push_back({'-', "minus"});
    files.push_back({':', "colon"});
    files.push_back({'(', "leftBracket"});
    files.push_back({')', "rightBracket"});
    files.push_back({' ', "space"});
    files.push_back({'+', "plus"});
    files.push_back({'.', "period"});
    return files;
}

// One pen for the whole set: the union of all glyph outlines fills the cell less its margins,
// so every glyph shares the baseline and the horizontal origin, like cells of a terminal.
Pen glyphPen(const Font& font, const std::vector<GlyphFile>& files) {
    Box all{0, 0, 0, 0};
    for (const GlyphFile& file : files) {
        Box box = glyphBox(font, static_cast<unsigned char>(file.code));
        if (box.x1 <= box.x0)
            continue;
        all = {std::min(all.x0, box.x0), std::min(all.y0, box.y0), std::max(all.x1, box.x1),
               std::max(all.y1, box.y1)};
    }
    const float scaleX = static_cast<float>(glyphCell - 2 * glyphMarginX) / (all.x1 - all.x0);
    const float scaleY = static_cast<float>(glyphCell - 2 * glyphMarginY) / (all.y1 - all.y0);
    return {glyphMarginX - all.x0 * scaleX, glyphMarginY + all.y1 * scaleY, scaleX, scaleY, 0.0f};
}

// White everywhere, the coverage in alpha, so the text shader's tint becomes the glyph colour.
Image makeGlyph(const Font& font, char code, const Pen& pen) {
    Image image(glyphCell, glyphCell, {1.0f, 1.0f, 1.0f, 0.0f});
    drawCharacter(image, font, static_cast<unsigned char>(code), pen, rgb(1.0f, 1.0f, 1.0f));
    return image;
}

// ---------------------------------------------------------------------------------------------
// Buttons

struct ButtonStyle {
    Color top;    // fill at the top edge
    Color bottom; // fill at the bottom edge
    Color border;
    Color text;
};

// Signed distance from a rounded rectangle centred in a w x h picture, inset by `inset`.
float roundedRectDistance(float x, float y, float w, float h, float inset, float radius) {
    const float qx = std::fabs(x - w * 0.5f) - (w * 0.5f - inset - radius);
    const float qy = std::fabs(y - h * 0.5f) - (h * 0.5f - inset - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

Image makeButtonShape(int width, int height, const ButtonStyle& style) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float radius = h * 0.32f;
    const float outline = 2.0f, border = 4.0f;
    return supersample(width, height, 4, [&](float x, float y) {
        const float d = roundedRectDistance(x, y, w, h, 1.0f, radius);
        if (d > 0.0f)
            return Color{};
        if (d > -outline)
            return rgb(0.02f, 0.03f, 0.06f);
        if (d > -outline - border)
            return style.border;
        Color fill = mix(style.top, style.bottom, y / h);
        // A soft sheen on the upper half reads as a raised, pressable surface.
        const float sheen = 0.22f * (1.0f - smoothstep(0.0f, 0.55f, y / h));
        return mix(fill, rgb(1.0f, 1.0f, 1.0f), sheen);
    });
}

Image makeButton(const Font& font, int width, int height, const std::string& label,
                 const ButtonStyle& style) {
    Image image = makeButtonShape(width, height, style);
    const float capHeight = static_cast<float>(glyphBox(font, 'H').y1);
    const float scale = height * 0.46f / capHeight;
    Pen pen{0.0f, 0.0f, scale, scale, height * 0.06f};
    pen.x = (width - stringWidth(font, label, pen)) * 0.5f;
    pen.baseline = (height + capHeight * scale) * 0.5f;
    Pen shadow = pen;
    shadow.x += height * 0.03f;
    shadow.baseline += height * 0.04f;
    drawString(image, font, label, shadow, {0.0f, 0.0f, 0.0f, 0.55f});
    drawString(image, font, label, pen, style.text);
    return image;
}

// ---------------------------------------------------------------------------------------------
// Heart

// The classic heart curve (x^2 + y^2 - 1)^3 - x^2 y^3 <= 0, y up.
bool insideHeart(float x, float y) {
    const float q = x * x + y * y - 1.0f;
    return q * q * q - x * x * y * y * y <= 0.0f;
}

Image makeHeart(int width, int height) {
    // The curve spans x -1.14..1.14 and y -1..1.25; leave a pixel of air around it.
    const float spanX = 2.36f / (width - 2.0f), spanY = 2.33f / (height - 2.0f);
    return supersample(width, height, 4, [&](float px, float py) {
        const float x = (px - width * 0.5f) * spanX;
        const float y = 1.25f - (py - 1.0f) * spanY;
        if (!insideHeart(x, y))
            return Color{};
        if (!insideHeart(x * 1.1f, (y - 0.1f) * 1.1f + 0.1f))
            return rgb(0.32f, 0.0f, 0.04f);
        Color fill = mix(rgb(1.0f, 0.25f, 0.3f), rgb(0.62f, 0.02f, 0.08f), (1.2f - y) / 2.2f);
        // Highlight on the left lobe, as if lit from the top left.
        const float hx = (x + 0.48f) / 0.26f, hy = (y - 0.62f) / 0.17f;
        const float highlight = 1.0f - smoothstep(0.2f, 1.0f, std::sqrt(hx * hx + hy * hy));
        return mix(fill, rgb(1.0f, 0.92f, 0.92f), 0.75f * highlight);
    });
}

// ---------------------------------------------------------------------------------------------
// Space background

struct Vec3 {
    float x, y, z;
};

Vec3 normalized(Vec3 v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / l, v.y / l, v.z / l};
}

float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Light from a sun beyond the top-right corner, in picture axes (x right, y down, z out).
const Vec3 sunDirection = normalized({0.72f, -0.58f, 0.3f});

// Distance of a point from the picture centre, in units where the central text area is < 1.
float centreDistance(float x, float y, float w, float h) {
    const float dx = (x - w * 0.5f) / (w * 0.22f), dy = (y - h * 0.5f) / (h * 0.16f);
    return std::sqrt(dx * dx + dy * dy);
}

void paintSky(Image& image) {
    const float w = static_cast<float>(image.width), h = static_cast<float>(image.height);
    for (int y = 0; y < image.height; y++) {
        for (int x = 0; x < image.width; x++) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            Color sky = mix(rgb(0.006f, 0.008f, 0.025f), rgb(0.025f, 0.035f, 0.1f), fy / h);
            // Wisps of nebula, kept away from the middle where the score is written.
            const float n = stb_perlin_fbm_noise3(fx / 420.0f, fy / 420.0f, 0.3f, 2.0f, 0.5f, 5);
            const float hue = stb_perlin_fbm_noise3(fx / 700.0f, fy / 700.0f, 7.1f, 2.0f, 0.5f, 3);
            const float cloud =
                smoothstep(0.0f, 0.7f, n) * smoothstep(0.9f, 2.2f, centreDistance(fx, fy, w, h));
            Color tint = mix(rgb(0.3f, 0.1f, 0.45f), rgb(0.05f, 0.28f, 0.42f), clamp01(hue + 0.5f));
            image.at(x, y) = mix(sky, tint, 0.42f * cloud);
        }
    }
}

void splat(Image& image, float cx, float cy, float sigma, Color color, float brightness) {
    const int reach = static_cast<int>(std::ceil(sigma * 3.0f));
    for (int y = static_cast<int>(cy) - reach; y <= static_cast<int>(cy) + reach; y++) {
        for (int x = static_cast<int>(cx) - reach; x <= static_cast<int>(cx) + reach; x++) {
            const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            image.add(x, y, color,
                      brightness * std::exp(-(dx * dx + dy * dy) / (2 * sigma * sigma)));
        }
    }
}

// Four thin rays, for the few brightest stars.
void rays(Image& image, float cx, float cy, float length, Color color, float brightness) {
    for (int i = 1; i <= static_cast<int>(length); i++) {
        const float fade = brightness * std::pow(1.0f - i / length, 2.0f);
        const int x = static_cast<int>(cx), y = static_cast<int>(cy);
        image.add(x + i, y, color, fade);
        image.add(x - i, y, color, fade);
        image.add(x, y + i, color, fade);
        image.add(x, y - i, color, fade);
    }
}

void paintStars(Image& image, int count) {
    const float w = static_cast<float>(image.width), h = static_cast<float>(image.height);
    const Color tints[] = {rgb(0.75f, 0.85f, 1.0f), rgb(1.0f, 1.0f, 1.0f), rgb(1.0f, 0.9f, 0.72f),
                           rgb(1.0f, 0.78f, 0.7f)};
    Random random{0x5eed1234u};
    for (int i = 0; i < count; i++) {
        const float x = random.next() * w, y = random.next() * h;
        float brightness = std::pow(random.next(), 6.0f);
        const Color tint = tints[static_cast<int>(random.next() * 4.0f) % 4];
        // Dim stars only behind the score in the middle.
        brightness *= 0.25f + 0.75f * smoothstep(0.6f, 1.3f, centreDistance(x, y, w, h));
        splat(image, x, y, 0.45f + 0.9f * brightness, tint, 0.25f + 1.4f * brightness);
        if (brightness > 0.85f) {
            splat(image, x, y, 5.0f * brightness, tint, 0.08f * brightness);
            rays(image, x, y, 26.0f * brightness, tint, 0.45f * brightness);
        }
    }
}

struct Planet {
    float cx, cy, radius;
    Color atmosphere;
    std::function<Color(Vec3)> surface; // colour at a point of the unit sphere
};

// A lit sphere with a soft terminator, darkened limb and a glow of atmosphere around it.
void paintPlanet(Image& image, const Planet& planet) {
    const float reach = planet.radius * 1.12f;
    for (int y = std::max(0, static_cast<int>(planet.cy - reach));
         y < std::min(image.height, static_cast<int>(planet.cy + reach) + 1); y++) {
        for (int x = std::max(0, static_cast<int>(planet.cx - reach));
             x < std::min(image.width, static_cast<int>(planet.cx + reach) + 1); x++) {
            const float dx = (x + 0.5f - planet.cx) / planet.radius;
            const float dy = (y + 0.5f - planet.cy) / planet.radius;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float facing = dot(normalized({dx, dy, 0.0f}), sunDirection);
            const float glow =
                std::pow(clamp01(1.0f - (d - 1.0f) / 0.1f), 2.5f) * smoothstep(-0.6f, 0.8f, facing);
            image.add(x, y, planet.atmosphere, 0.55f * glow); // the disc covers it inside
            const float coverage = clamp01((1.0f - d) * planet.radius + 0.5f);
            if (coverage <= 0.0f)
                continue;
            const float nz = std::sqrt(std::max(0.0f, 1.0f - d * d));
            const Vec3 normal{dx, dy, nz};
            const float light = smoothstep(-0.12f, 0.7f, dot(normal, sunDirection));
            Color c = times(planet.surface(normal), 0.03f + 0.97f * light * (0.55f + 0.45f * nz));
            const float rim = std::pow(1.0f - nz, 3.0f) * light;
            c = mix(c, planet.atmosphere, 0.6f * rim);
            image.blend(x, y, c, coverage);
        }
    }
}

Color gasGiantSurface(Vec3 n) {
    // Bands along the latitude of a slightly tilted axis, stirred by noise.
    const float latitude = n.y * 0.96f - n.x * 0.28f;
    const float swirl = stb_perlin_fbm_noise3(n.x * 5.0f, n.y * 16.0f, n.z * 5.0f, 2.0f, 0.5f, 4);
    const float band = std::sin(latitude * 21.0f + swirl * 0.7f) * 0.5f + 0.5f;
    const float fine = std::sin(latitude * 57.0f + swirl * 1.4f) * 0.5f + 0.5f;
    Color c = mix(rgb(0.74f, 0.45f, 0.27f), rgb(0.96f, 0.88f, 0.72f), smoothstep(0.2f, 0.8f, band));
    return mix(c, rgb(0.5f, 0.26f, 0.17f), 0.35f * fine * fine);
}

Color iceWorldSurface(Vec3 n) {
    // Blue seas under streaks of white cloud drawn out along the latitudes.
    const float sea =
        stb_perlin_fbm_noise3(n.x * 2.0f, n.y * 2.0f, n.z * 2.0f + 4.0f, 2.0f, 0.5f, 4);
    const float cloud = stb_perlin_fbm_noise3(n.x * 2.5f, n.y * 7.0f, n.z * 2.5f, 2.0f, 0.5f, 5);
    Color c = mix(rgb(0.08f, 0.22f, 0.5f), rgb(0.2f, 0.55f, 0.68f), clamp01(sea + 0.5f));
    return mix(c, rgb(0.95f, 0.97f, 1.0f), 0.85f * smoothstep(0.0f, 0.45f, cloud));
}

Color moonSurface(Vec3 n) {
    const float rough =
        stb_perlin_fbm_noise3(n.x * 4.0f, n.y * 4.0f, n.z * 4.0f + 9.0f, 2.0f, 0.5f, 4);
    return mix(rgb(0.42f, 0.4f, 0.42f), rgb(0.7f, 0.68f, 0.66f), clamp01(rough + 0.5f));
}

struct Ring {
    float cx, cy;
    float inner, outer; // radii on the ring plane
    float tilt;         // radians, turn of the ring's long axis
    float squash;       // apparent height over width
};

// Density of the ring at a radius between inner (0) and outer (1), with a dark gap in it.
float ringDensity(float t) {
    const float grooves = 0.75f + 0.25f * std::sin(t * 60.0f);
    const float gap = smoothstep(0.02f, 0.05f, std::fabs(t - 0.62f));
    return grooves * gap * smoothstep(0.0f, 0.06f, t) * smoothstep(1.0f, 0.9f, t);
}

// Draws the half of the ring behind the planet (far) or in front of it.
void paintRing(Image& image, const Ring& ring, bool far) {
    const float c = std::cos(ring.tilt), s = std::sin(ring.tilt);
    const int reach = static_cast<int>(ring.outer) + 2;
    Image layer = supersample(2 * reach, 2 * reach, 3, [&](float px, float py) {
        const float dx = px - reach, dy = py - reach;
        const float u = dx * c + dy * s, v = (-dx * s + dy * c) / ring.squash;
        if ((v < 0.0f) != far)
            return Color{};
        const float r = std::sqrt(u * u + v * v);
        if (r < ring.inner || r > ring.outer)
            return Color{};
        const float t = (r - ring.inner) / (ring.outer - ring.inner);
        Color dust = mix(rgb(0.85f, 0.78f, 0.66f), rgb(0.6f, 0.55f, 0.5f), t);
        return Color{dust.r, dust.g, dust.b, 0.8f * ringDensity(t)};
    });
    const int left = static_cast<int>(ring.cx) - reach, top = static_cast<int>(ring.cy) - reach;
    for (int y = 0; y < layer.height; y++)
        for (int x = 0; x < layer.width; x++)
            image.blend(left + x, top + y, layer.at(x, y), 1.0f);
}

Image makeBackground(int width, int height) {
    Image image(width, height);
    paintSky(image);
    paintStars(image, width * height / 1100);
    const float unit = height / 1080.0f;
    paintPlanet(image,
                {250 * unit, 1110 * unit, 480 * unit, rgb(0.95f, 0.7f, 0.45f), gasGiantSurface});
    paintPlanet(image, {760 * unit, 905 * unit, 30 * unit, rgb(0.7f, 0.7f, 0.75f), moonSurface});
    const Ring ring{1560 * unit, 250 * unit, 140 * unit, 215 * unit, -0.33f, 0.3f};
    paintRing(image, ring, true);
    paintPlanet(image, {ring.cx, ring.cy, 95 * unit, rgb(0.45f, 0.75f, 1.0f), iceWorldSurface});
    paintRing(image, ring, false);
    for (Color& p : image.pixels)
        p.a = 1.0f;
    return image;
}

// ---------------------------------------------------------------------------------------------
// The icon: the ship's six prisms, in the game's steel blue, on a dark rounded square. Each prism
// shows a lit and a shaded face, split along its length, as the game's light draws them.

struct Part {
    float cx, bottom, width, height; // in units of the ship's width and height, y up
    bool triangle;
};

// The ship's parts as the game builds them: body and nose, then an engine and a fin each side.
const Part shipParts[] = {
    {0.0f, 0.0f, 0.33f, 0.66f, false}, {0.0f, 0.66f, 0.33f, 0.33f, true},
    {-0.28f, 0.0f, 0.2f, 0.3f, false}, {-0.28f, 0.3f, 0.2f, 0.3f, true},
    {0.28f, 0.0f, 0.2f, 0.3f, false},  {0.28f, 0.3f, 0.2f, 0.3f, true},
};

// Where (x, y) lies across a part, from -1 (left edge) to 1 (right edge); outside: 2.
float acrossPart(const Part& part, float x, float y) {
    const float up = (y - part.bottom) / part.height;
    if (up < 0.0f || up > 1.0f)
        return 2.0f;
    const float halfWidth = 0.5f * part.width * (part.triangle ? 1.0f - up : 1.0f);
    const float across = (x - part.cx) / halfWidth;
    return std::fabs(across) <= 1.0f ? across : 2.0f;
}

Color shipColorAt(float x, float y) {
    const Color steel = rgb(165.0f / 255.0f, 174.0f / 255.0f, 200.0f / 255.0f);
    for (const Part& part : shipParts) {
        const float across = acrossPart(part, x, y);
        if (across <= 1.0f)
            return times(steel, across < 0.0f ? 1.15f - 0.1f * across : 0.75f - 0.25f * across);
    }
    return Color{};
}

Image makeIcon(int size) {
    const float s = static_cast<float>(size);
    const float shipWidth = 0.62f * s, shipHeight = 0.72f * s;
    return supersample(size, size, 4, [&](float x, float y) {
        if (roundedRectDistance(x, y, s, s, 0.0f, 0.18f * s) > 0.0f)
            return Color{};
        const Color ship = shipColorAt((x - 0.5f * s) / shipWidth, (0.86f * s - y) / shipHeight);
        if (ship.a > 0.0f)
            return Color{clamp01(ship.r), clamp01(ship.g), clamp01(ship.b), 1.0f};
        return mix(rgb(0.09f, 0.1f, 0.17f), rgb(0.02f, 0.02f, 0.05f), y / s);
    });
}

// ---------------------------------------------------------------------------------------------

bool write(const Image& image, const fs::path& path, int channels) {
    if (!savePng(image, path, channels)) {
        std::cerr << "cannot write " << path.string() << std::endl;
        return false;
    }
    std::cout << path.string() << " " << image.width << "x" << image.height << std::endl;
    return true;
}

bool writeGlyphs(const Font& font, const fs::path& folder) {
    const std::vector<GlyphFile> files = glyphFiles();
    const Pen pen = glyphPen(font, files);
    bool ok = true;
    for (const GlyphFile& file : files)
        ok =
            write(makeGlyph(font, file.code, pen), folder / ("img_" + file.name + ".png"), 4) && ok;
    return ok;
}

bool writePictures(const Font& font, const fs::path& folder) {
    const ButtonStyle green{rgb(0.2f, 0.62f, 0.3f), rgb(0.06f, 0.3f, 0.12f), rgb(0.6f, 1.0f, 0.62f),
                            rgb(1.0f, 1.0f, 1.0f)};
    const ButtonStyle blue{rgb(0.18f, 0.34f, 0.72f), rgb(0.05f, 0.1f, 0.32f),
                           rgb(0.55f, 0.85f, 1.0f), rgb(1.0f, 1.0f, 1.0f)};
    bool ok = write(makeButton(font, 384, 108, "START", green), folder / "start.png", 4);
    ok = write(makeButton(font, 576, 86, "HIGH SCORES", blue), folder / "highscores.png", 4) && ok;
    ok =
        write(makeButton(font, 768, 108, "BACK TO HOME", blue), folder / "backToHome.png", 4) && ok;
    ok = write(makeHeart(64, 72), folder / "heart.png", 4) && ok;
    return write(makeBackground(1920, 1080), folder / "betweenPlanetsBG.png", 3) && ok;
}

bool writeIcons(const fs::path& folder) {
    bool ok = true;
    for (int size : {48, 128, 256})
        ok = write(makeIcon(size), folder / ("vantrel-" + std::to_string(size) + ".png"), 4) && ok;
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 4) {
        std::cerr << "usage: " << argv[0] << " [outputFolder [fontFile [iconFolder]]]" << std::endl;
        return 2;
    }
    const fs::path folder = argc > 1 ? argv[1] : "../assets";
    const fs::path fontPath = argc > 2 ? argv[2] : defaultFont;
    const fs::path iconFolder = argc > 3 ? argv[3] : "../packaging/icons";
    Font font;
    if (!loadFont(fontPath, font)) {
        std::cerr << "cannot read font " << fontPath.string() << std::endl;
        return 1;
    }
    std::error_code error;
    fs::create_directories(folder / "characters", error);
    fs::create_directories(iconFolder, error);
    const bool glyphsOk = writeGlyphs(font, folder / "characters");
    const bool picturesOk = writePictures(font, folder);
    const bool iconsOk = writeIcons(iconFolder);
    return glyphsOk && picturesOk && iconsOk ? 0 : 1;
}
