// Feeds arbitrary bytes to the game's image decoder as a PNG file. It must give either nothing
// (0 x 0, no pixels, opaque) or a picture of the size the file's header gives, no larger on a
// side than the game takes, with every pixel readable and translucent exactly when some alpha is
// below 255.
#include "scratchfile.h"

#include "render/decodedimage.h"

#include <stb_image.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

[[noreturn]] static void fail(const char* what) {
    std::fprintf(stderr, "image decoding broken: %s\n", what);
    std::abort();
}

static void checkEmpty(const DecodedImage& image) {
    if (image.width != 0 || image.height != 0)
        fail("a size without pixels");
    if (image.translucent)
        fail("an empty image called translucent");
}

// Reads every byte, so that the sanitizer sees a buffer shorter than the size given.
static bool anyAlphaBelowFull(const DecodedImage& image) {
    const size_t bytes = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
    unsigned char lowestAlpha = 255;
    unsigned sum = 0;
    for (size_t i = 0; i < bytes; i++) {
        sum += image.pixels[i];
        if (i % 4 == 3 && image.pixels[i] < lowestAlpha)
            lowestAlpha = image.pixels[i];
    }
    volatile unsigned keep = sum;
    (void)keep;
    return lowestAlpha < 255;
}

static void checkPicture(const DecodedImage& image, const uint8_t* data, size_t size) {
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels))
        fail("pixels from a file whose header does not read");
    if (image.width != width || image.height != height)
        fail("a size other than the header's");
    if (image.width < 1 || image.height < 1)
        fail("pixels without a size");
    if (image.width > DecodedImage::mostSide || image.height > DecodedImage::mostSide)
        fail("a picture larger than the game takes");
    // A colour marked transparent in a chunk of its own adds a channel the header does not give.
    if (image.fileChannels < channels || image.fileChannels > 4)
        fail("a channel count unlike the header's");
    if (image.translucent != anyAlphaBelowFull(image))
        fail("translucency judged unlike the pixels");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScratchFile file("vantrel-image");
    file.write(data, size);

    const DecodedImage image = DecodedImage::load(file.path());
    if (image.pixels)
        checkPicture(image, data, size);
    else
        checkEmpty(image);
    return 0;
}
