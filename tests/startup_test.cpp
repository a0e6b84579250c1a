#include "gameprocess.h"
#include "gldriver.h"
#include "sanitizer.h"
#include "scratchtree.h"
#include "silentsound.h"

#include "app/deferredstartup.h"
#include "app/globals.h"
#include "app/registry.h"
#include "app/source.h"
#include "audio/audiocontroller.h"
#include "audio/soundbank.h"
#include "platform/heapreserve.h"
#include "render/decodedimage.h"
#include "render/gamecameracontroller.h"
#include "render/shader.h"
#include "render/texture.h"
#include "render/texturedquad.h"
#include "scenes/gameplaymenu.h"
#include "scenes/losescreen.h"
#include "scenes/startupmenu.h"
#include "text/glyphset.h"
#include "world/rectanglemesh.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <malloc.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The game's own start-up, run in this process on a scratch copy of its files, without sound.
bool startIn(ScratchTree& tree) {
    tree.enter();
    keepGLDriverLoaded();
    SilentSound::choose();
    testing::internal::CaptureStdout();
    const bool started = init();
    testing::internal::GetCapturedStdout();
    return started;
}

// The game's own start-up and shutdown.
TEST(Startup, BuildsTheTablesAndStateAndShutsDownInOrder) {
    ScratchTree tree;
    ASSERT_TRUE(startIn(tree));

    ASSERT_EQ(scenes.size(), 5u);
    EXPECT_NE(dynamic_cast<StartupMenu*>(scenes[0]), nullptr);
    EXPECT_NE(dynamic_cast<GameplayMenu*>(scenes[1]), nullptr);
    for (int slot = 2; slot < 5; slot++)
        EXPECT_EQ(scenes[slot], nullptr) << "slot " << slot;
    ASSERT_EQ(controllers.size(), 2u);
    EXPECT_NE(dynamic_cast<GameCameraController*>(controllers[0]), nullptr);
    EXPECT_NE(dynamic_cast<AudioController*>(controllers[1]), nullptr);
    EXPECT_EQ(activeScenes, std::vector<int>{0});
    EXPECT_EQ(activeControllers, (std::vector<int>{0, 1}));
    EXPECT_NE(SoundBank, nullptr);
    EXPECT_NE(glyphTextures[static_cast<unsigned char>('A')], nullptr);

    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    GLint frontFace = 0;
    glGetIntegerv(GL_FRONT_FACE, &frontFace);
    EXPECT_EQ(frontFace, GL_CW);
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    EXPECT_GE(major * 10 + minor, 32);
    EXPECT_EQ(glfwGetWindowAttrib(window, GLFW_OPENGL_PROFILE), GLFW_OPENGL_CORE_PROFILE);
    EXPECT_EQ(glfwGetWindowAttrib(window, GLFW_RESIZABLE), GLFW_TRUE);
    EXPECT_EQ(glfwGetWindowAttrib(window, GLFW_DECORATED), GLFW_TRUE);

    // Shutdown deletes the quad shader, then the rectangle shader, then the text shader.
    std::ostringstream expected;
    for (Shader* shader : {quadShader, rectangleShader, textShader})
        expected << "Deleted shader: " << shader->rendererID << "\n";
    testing::internal::CaptureStdout();
    shutdown();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected.str());
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(SoundBank, nullptr);
    EXPECT_EQ(quadShader, nullptr);
    EXPECT_EQ(textShader, nullptr);
    EXPECT_EQ(glyphTextures[static_cast<unsigned char>('A')], nullptr);
}

std::vector<unsigned char> pixelsOf(const Texture& texture) {
    std::vector<unsigned char> pixels(static_cast<size_t>(texture.width) * texture.height * 4);
    glBindTexture(GL_TEXTURE_2D, texture.rendererID);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Start-up decodes these images on a worker while the window opens: each texture must still be
// made of its own file, the glyphs of the first text drawn and the title's buttons alike.
TEST(Startup, MakesEachTextureBeforeTheFirstFrameOfItsOwnImage) {
    ScratchTree tree;
    ASSERT_TRUE(startIn(tree));
    std::vector<const Texture*> textures;
    for (const Texture* glyph : glyphTextures) {
        if (glyph)
            textures.push_back(glyph);
    }
    EXPECT_EQ(textures.size(), 70u);
    const auto* title = dynamic_cast<StartupMenu*>(scenes[0]);
    ASSERT_NE(title, nullptr);
    textures.push_back(title->startTexture);
    textures.push_back(title->highScoresTexture);

    for (const Texture* texture : textures) {
        SCOPED_TRACE(texture->filePath);
        const DecodedImage image = DecodedImage::load(texture->filePath);
        ASSERT_GT(image.width, 0);
        ASSERT_EQ(texture->width, image.width);
        ASSERT_EQ(texture->height, image.height);
        EXPECT_EQ(texture->translucent, image.translucent);
        const std::vector<unsigned char> pixels = pixelsOf(*texture);
        EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), image.pixels))
            << "the texture does not hold its file's picture";
    }

    testing::internal::CaptureStdout();
    shutdown();
    testing::internal::GetCapturedStdout();
}

// The driver records a score table's glyph draws in more heap than any screen before it needs.
// A few frames after the first, start-up takes that room and has its pages touched, so that the
// first frame of the game-over screen does not wait for fresh pages from the system, which is
// slow in a virtual machine.
TEST(Startup, LeavesTouchedHeapRoomForTheFirstScoreTable) {
    if (addressSanitized)
        GTEST_SKIP() << "the address checker's allocator keeps a heap of its own";
    ScratchTree tree;
    ASSERT_TRUE(startIn(tree));
    std::ostringstream titleStream;
    unsigned int frame = 0;
    // The room's pages are touched at the lowest priority: on a busy machine that takes a while.
    ASSERT_TRUE(waitUntil(
        [&] {
            runFrame(frame++, titleStream, nullptr);
            return drawingMemoryInPlace();
        },
        std::chrono::seconds(60)))
        << "the room was not in place after " << frame << " frames";
    ASSERT_GE(mallinfo2().fordblks, 24u << 20)
        << "the room was not given to the heap: " << (mallinfo2().fordblks >> 20) << " MB free";

    score = 100;
    scenes[2] = new LoseScreen();
    setActiveScene(2);
    const long before = minorFaults();
    runFrame(frame, titleStream, nullptr);
    glFinish();
    const long faults = minorFaults() - before;
    EXPECT_LT(faults, 256) << "fresh pages in the first frame of the game-over screen";

    testing::internal::CaptureStdout();
    shutdown();
    testing::internal::GetCapturedStdout();
}

// Shutdown deletes the room's reserve at once when the player quits early; it must not wait
// until every page of the room is touched.
TEST(HeapReserve, DestroyedAtOnceStopsTouchingItsRoom) {
    constexpr size_t bytes = 256u << 20;
    const long pages = static_cast<long>(bytes) / sysconf(_SC_PAGESIZE);
    const long before = minorFaults();
    { HeapReserve reserve(bytes); }
    // Half, not none: the address checker's build pages in the room's shadow as well.
    EXPECT_LT(minorFaults() - before, pages / 2);
}

} // namespace
