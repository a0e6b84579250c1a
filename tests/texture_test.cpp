#include "gltest.h"

#include "render/decodedimage.h"
#include "render/texture.h"

#include <GL/glew.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// PNG stores its integers with the highest byte first, so the shift starts at 24: 258 becomes the
// bytes 0, 0, 1, 2 on any host.
void putBigEndian(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

// The bitwise CRC that PNG prescribes for its chunks, lowest bit first; a wrong value could make a
// decoder reject the file.
uint32_t crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied only for a set bit, without a branch.
        for (int bit = 0; bit < 8; bit++)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The length counts the data alone, while the checksum covers type and data but not the length.
void putChunk(std::string& png, const std::string& type, const std::string& data) {
    putBigEndian(png, static_cast<uint32_t>(data.size()));
    std::string body = type + data;
    png += body;
    putBigEndian(png, crc32(body));
}

// A PNG of the given size, bit depth and colour type whose pixel data is `raw` (each row led by
// its filter byte) in one chunk.
std::string pngFile(uint32_t width, uint32_t height, char depth, char colourType, std::string raw) {
    std::string header;
    putBigEndian(header, width);
    putBigEndian(header, height);
    header += std::string{depth, colourType, 0, 0, 0};
    int length = 0;
    unsigned char* compressed = stbi_zlib_compress(reinterpret_cast<unsigned char*>(raw.data()),
                                                   static_cast<int>(raw.size()), &length, 8);
    std::string png = "\x89PNG\r\n\x1a\n";
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", std::string(reinterpret_cast<char*>(compressed), length));
    putChunk(png, "IEND", "");
    STBIW_FREE(compressed);
    return png;
}

// A 16-bit RGB PNG, which stb_image_write cannot make: each pixel given as three 16-bit values.
std::string png16(int width, int height, const std::vector<uint16_t>& rgb) {
    std::string raw;
    for (int y = 0; y < height; y++) {
        raw += '\0'; // no filter
        for (int x = 0; x < width * 3; x++) {
            uint16_t v = rgb[y * width * 3 + x];
            raw += static_cast<char>(v >> 8);
            raw += static_cast<char>(v & 0xFF);
        }
    }
    return pngFile(width, height, 16, 2, raw); // colour type RGB
}

// A header claiming width x height of 16-bit RGBA, which the decoder would set aside 8 bytes a
// pixel for, over a few bytes of pixel data.
std::string pngClaiming16BitRGBA(uint32_t width, uint32_t height) {
    return pngFile(width, height, 16, 6, std::string(64, '\0')); // colour type RGBA
}

// A 5 x 5 picture whose chunk of pixel data claims 1 GB, far more than the file holds.
std::string pngWithChunkPastItsEnd() {
    const std::vector<unsigned char> rgb(5 * 5 * 3, 90);
    int length = 0;
    unsigned char* written = stbi_write_png_to_mem(rgb.data(), 5 * 3, 5, 5, 3, &length);
    std::string png(reinterpret_cast<char*>(written), length);
    STBIW_FREE(written);
    std::string claim;
    putBigEndian(claim, 1u << 30);
    png.replace(png.find("IDAT") - 4, 4, claim);
    return png;
}

long statusBytes(const char* field) {
    std::istringstream status(ScratchTree::readFile("/proc/self/status"));
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size())) * 1024;
    return 0;
}

// The most address space loading `path` adds, however little of it is touched, measured in a
// child process: a child's peak starts where the process stands when it is made.
long addressSpaceLoadingAdds(const char* path) {
    int reported[2];
    if (pipe(reported) != 0)
        return -1;
    pid_t child = fork();
    if (child == 0) {
        close(reported[0]);
        const long before = statusBytes("VmPeak:");
        DecodedImage::load(path);
        const long added = statusBytes("VmPeak:") - before;
        (void)!write(reported[1], &added, sizeof added);
        _exit(0);
    }
    close(reported[1]);
    long added = -1;
    if (child < 0 || read(reported[0], &added, sizeof added) != sizeof added)
        added = -1;
    close(reported[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return added;
}

} // namespace

using TextureTest = GLTest;

TEST_F(TextureTest, ThreeChannelImageGetsFullAlphaAndIsFlipped) {
    // Top row red, green; bottom row blue, white.
    const unsigned char rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    // The last argument is the row stride in bytes: 2 pixels of 3 channels.
    ASSERT_TRUE(stbi_write_png("rgb.png", 2, 2, 3, rgb, 6));
    testing::internal::CaptureStdout();
    Texture texture("rgb.png");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(texture.width, 2);
    EXPECT_EQ(texture.height, 2);
    EXPECT_EQ(texture.fileChannels, 3);
    EXPECT_EQ(texture.localBuffer, nullptr) << "pixels are released after the upload";
    std::vector<unsigned char> pixels = readTexture(texture);
    // GL row 0 is the picture's bottom row, so the top-left red is at v = 1.
    const unsigned char expected[] = {0,   0, 255, 255, 255, 255, 255, 255,
                                      255, 0, 0,   255, 0,   255, 0,   255};
    // Comparing whole vectors also checks the size, 2 * 2 pixels of 4 bytes.
    EXPECT_EQ(std::vector<unsigned char>(expected, expected + 16), pixels);
    // Blending is state of the GL context, not of the texture, so it is queried after the load.
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_TRUE);
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
}

// Start-up decodes the transition's background on a worker thread, whose own stb_image settings
// must turn the picture bottom row first as on the main thread.
TEST_F(TextureTest, ImageDecodedOnAnotherThreadIsFlippedAsOneDecodedHere) {
    // Top row red, green; bottom row blue, white.
    const unsigned char rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    ASSERT_TRUE(stbi_write_png("rgb.png", 2, 2, 3, rgb, 6));
    DecodedImage decoded;
    // The join comes before any use of decoded, which the worker fills through a reference;
    // without it both threads would touch the object at once.
    std::thread([&decoded] { decoded = DecodedImage::load("rgb.png"); }).join();
    Texture texture("rgb.png", std::move(decoded));
    EXPECT_EQ(decoded.pixels, nullptr) << "the texture took the pixels";
    EXPECT_EQ(texture.width, 2);
    EXPECT_EQ(texture.fileChannels, 3);
    const unsigned char expected[] = {0,   0, 255, 255, 255, 255, 255, 255,
                                      255, 0, 0,   255, 0,   255, 0,   255};
    EXPECT_EQ(std::vector<unsigned char>(expected, expected + 16), readTexture(texture));
}

TEST_F(TextureTest, SixteenBitImageIsReducedToEightBits) {
    // 0x8080 is 128 * 257, so taking the high byte and scaling by 255 / 65535 both give 128.
    ScratchTree::writeFile("deep.png", png16(1, 1, {0xFFFF, 0x8080, 0x0000}));
    Texture texture("deep.png");
    ASSERT_EQ(texture.width, 1);
    std::vector<unsigned char> pixels = readTexture(texture);
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[1], 128);
    EXPECT_EQ(pixels[2], 0);
    EXPECT_EQ(pixels[3], 255);
}

TEST_F(TextureTest, SamplingIsNearestAndClamped) {
    Texture texture("");
    // glGetTexParameteriv reports on the texture bound to the active unit, so the texture must be
    // bound first.
    glBindTexture(GL_TEXTURE_2D, texture.rendererID);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(value, GL_NEAREST);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
    EXPECT_EQ(value, GL_NEAREST);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
    EXPECT_EQ(value, GL_CLAMP_TO_EDGE);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
    EXPECT_EQ(value, GL_CLAMP_TO_EDGE);
}

TEST_F(TextureTest, EmptyMissingOrBrokenFilesGiveAnEmptyTextureSilently) {
    ScratchTree::writeFile("junk.png", "this is not a picture");
    ScratchTree::writeFile("huge.png", pngClaiming16BitRGBA(16000, 16000));
    ScratchTree::writeFile("overlong.png", pngWithChunkPastItsEnd());
    for (const char* path : {"", "absent.png", "junk.png", "huge.png", "overlong.png"}) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Texture texture(path);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << path;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << path;
        EXPECT_EQ(texture.width, 0) << path;
        EXPECT_EQ(texture.height, 0) << path;
        EXPECT_NE(texture.rendererID, 0u) << path;
    }
}

TEST_F(TextureTest, BindSelectsTheUnitAndNewTexturesBindOnTheActiveUnit) {
    // A unit other than the default 0 shows that the constructor binds on whichever unit is
    // active.
    glActiveTexture(GL_TEXTURE3);
    Texture first("");
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<uint32_t>(bound), first.rendererID);
    first.bind(1);
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    EXPECT_EQ(unit, GL_TEXTURE1);
    // The binding query follows the active unit, so after bind(1) it reads unit 1, where the
    // constructor had bound nothing.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<uint32_t>(bound), first.rendererID);
}

TEST_F(TextureTest, DestructionDeletesTheGLTexture) {
    Texture* texture = new Texture("");
    // The name is copied because the object is gone when GL is asked about it again.
    uint32_t id = texture->rendererID;
    // GL counts a name as a texture only once it has been bound, which the constructor has done.
    EXPECT_EQ(glIsTexture(id), GL_TRUE);
    delete texture;
    EXPECT_EQ(glIsTexture(id), GL_FALSE);
}

// Only an image with some alpha below 255 needs blending when it is drawn.
TEST_F(TextureTest, TranslucentOnlyWhenSomePixelIsNotFullyOpaque) {
    struct Case {
        const char* name;
        int channels;
        std::vector<unsigned char> pixels; // two pixels
        bool translucent;
    };
    // An alpha of 254 in a single pixel must be enough, a file without alpha counts as opaque, and
    // in the two-channel image alpha is the second byte of each pixel.
    const Case cases[] = {
        {"rgb.png", 3, {10, 20, 30, 40, 50, 60}, false},
        {"opaque.png", 4, {10, 20, 30, 255, 40, 50, 60, 255}, false},
        {"nearly.png", 4, {10, 20, 30, 255, 40, 50, 60, 254}, true},
        {"clear.png", 4, {10, 20, 30, 0, 40, 50, 60, 255}, true},
        {"grey-alpha.png", 2, {128, 255, 128, 100}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(stbi_write_png(c.name, 2, 1, c.channels, c.pixels.data(), 2 * c.channels));
        EXPECT_EQ(Texture(c.name).translucent, c.translucent);
    }
    EXPECT_FALSE(Texture("").translucent) << "an empty texture samples as opaque black";
}

// Refused from what the header and the chunks claim, before the decoder sets aside room for it:
// decoding either would ask for 1 GB or more at once.
TEST_F(TextureTest, ImageClaimingMoreThanItCouldBeIsRefusedWithoutCostingMemory) {
    struct Case {
        const char* name;
        std::string contents;
    };
    const Case cases[] = {
        {"huge.png", pngClaiming16BitRGBA(16000, 16000)}, // 2 GB of 16-bit RGBA
        {"overlong.png", pngWithChunkPastItsEnd()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchTree::writeFile(c.name, c.contents);
        const long added = addressSpaceLoadingAdds(c.name);
        ASSERT_GE(added, 0) << "the child loading it did not report";
        EXPECT_LT(added, 64L << 20);
        DecodedImage image = DecodedImage::load(c.name);
        EXPECT_EQ(image.pixels, nullptr);
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(image.height, 0);
    }
}

// Whole pictures, up to the longest side the game takes and past it by one pixel; and the
// game's largest image.
TEST_F(TextureTest, ImageLoadsUpToTheLongestSideTheGameTakes) {
    struct Case {
        int width;
        int height;
        bool loads;
    };
    const int most = DecodedImage::mostSide;
    const Case cases[] = {
        {most, 1, true}, {1, most, true}, {most + 1, 1, false}, {1, most + 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const std::vector<unsigned char> rgba(static_cast<size_t>(c.width) * c.height * 4, 200);
        ASSERT_TRUE(stbi_write_png("side.png", c.width, c.height, 4, rgba.data(), c.width * 4));
        DecodedImage image = DecodedImage::load("side.png");
        EXPECT_EQ(image.pixels != nullptr, c.loads);
        EXPECT_EQ(image.width, c.loads ? c.width : 0);
        EXPECT_EQ(image.height, c.loads ? c.height : 0);
    }
    DecodedImage background = DecodedImage::load("../assets/betweenPlanetsBG.png");
    ASSERT_NE(background.pixels, nullptr);
    EXPECT_EQ(background.width, 1920);
    EXPECT_EQ(background.height, 1080);
}
