/*
 * Drives the guarded OpenGL call macro and the small buffer wrappers against a real context,
 * judging them by what they print and by what GL reports back. Errors are provoked on purpose,
 * with stdout captured around the guarded call, so the exact message text is part of the contract.
 * The buffer and layout tests then read bindings and attribute state from GL itself, not from the
 * wrappers' own fields.
 */
#include "gltest.h"

#include "render/glcall.h"
#include "render/indexbuffer.h"
#include "render/vertexarray.h"
#include "render/vertexbuffer.h"

#include <GL/glew.h>

#include <cstdint>
#include <string>

using GuardedCallTest = GLTest;

TEST_F(GuardedCallTest, CallWithoutErrorPrintsNothing) {
    testing::internal::CaptureStdout();
    guardedGLCall(glEnable(GL_DEPTH_TEST));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // With no error pending the report returns true, so true means the call went well.
    EXPECT_TRUE(reportGLError("nothing", "here"));
}

TEST_F(GuardedCallTest, ReportsTheCallTextSourceAndCode) {
    testing::internal::CaptureStdout();
    guardedGLCall(glEnable(0xFFFF));
    std::string out = testing::internal::GetCapturedStdout();
    // The message quotes the call as it is written in the source and names the file of the caller,
    // which is why __FILE__ here must match. 1280 is GL_INVALID_ENUM in decimal.
    EXPECT_EQ(out, std::string("[OpenGL error]: glEnable(0xFFFF) in ") + __FILE__ +
                       "   GL CODE: 1280\n");
}

TEST_F(GuardedCallTest, StaleErrorsAreClearedBeforeTheCall) {
    glEnable(0xFFFF); // unguarded: leaves GL_INVALID_ENUM pending
    testing::internal::CaptureStdout();
    // GL keeps an error flag until glGetError reads it, so without clearing first this valid call
    // would be blamed for the glEnable before it.
    guardedGLCall(glDisable(GL_CULL_FACE));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(GuardedCallTest, OnlyOneFlagIsReadAndReportReturnsFalse) {
    glEnable(0xFFFF);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(reportGLError("x", "y"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[OpenGL error]: x in y   GL CODE: 1280\n");
    // Reading the flag resets it, so the second report finds nothing and returns true.
    EXPECT_TRUE(reportGLError("x", "y"));
}

TEST_F(GuardedCallTest, AttributeSetUpWithoutVertexArrayReportsInvalidOperation) {
    static const float vertices[] = {0, 0, 0, 0};
    VertexBuffer vb(vertices, sizeof(vertices));
    VertexArray va;
    VertexLayout layout;
    layout.push(2);
    // With its GL object gone the array cannot be bound, so the enable has no array to act on.
    glDeleteVertexArrays(1, &va.rendererID);
    testing::internal::CaptureStdout();
    va.addBuffer(vb, layout);
    std::string out = testing::internal::GetCapturedStdout();
    // Drivers differ in which of the two attribute calls refuses to work without an array.
    const std::string enable = "[OpenGL error]: glEnableVertexAttribArray(i) in ";
    const std::string pointer =
        "[OpenGL error]: glVertexAttribPointer(i, element.count, element.type, "
        "element.normalized, layout.getStride(), (const void*)offset) in ";
    // rfind from position 0 is a starts-with test: a message printed before either of these two
    // would fail it.
    EXPECT_TRUE(out.rfind(enable, 0) == 0 || out.rfind(pointer, 0) == 0) << out;
    // The file named is the one that holds the failing call, not this test. Only the end of its
    // path is compared, and 1282 is GL_INVALID_OPERATION.
    EXPECT_NE(out.find("vertexarray.cpp   GL CODE: 1282\n"), std::string::npos) << out;
}

using BufferTest = GLTest;

TEST_F(BufferTest, IndexCountIsTheByteSizeOverFour) {
    static const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
    // The size is passed in bytes: 6 indices of 4 bytes are 24, and 24 / 4 gives back 6.
    IndexBuffer six(indices, sizeof(indices));
    EXPECT_EQ(six.getCount(), 6u);
    IndexBuffer none(indices, 0);
    EXPECT_EQ(none.getCount(), 0u);
    // An empty buffer still owns a GL object of its own.
    EXPECT_NE(six.rendererID, none.rendererID);
}

TEST_F(BufferTest, NewBuffersStayBound) {
    static const float vertices[] = {1, 2, 3, 4};
    VertexBuffer vb(vertices, sizeof(vertices));
    GLint bound = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<uint32_t>(bound), vb.rendererID);
    VertexArray va;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
    EXPECT_EQ(static_cast<uint32_t>(bound), va.rendererID);
}

// Pushes count floats, while stride and offsets are in bytes. Pushing 3 and 3 gives a stride of (3
// + 3) * 4 = 24, with the second attribute starting at 3 * 4 = 12.
struct LayoutCase {
    std::vector<uint32_t> pushes;
    uint32_t stride;
    std::vector<uintptr_t> offsets;
};

// GLTest already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class LayoutTest : public GLTest, public testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, StridesAndOffsetsReachGL) {
    const LayoutCase& c = GetParam();
    static const float vertices[64] = {};
    VertexBuffer vb(vertices, sizeof(vertices));
    VertexArray va;
    VertexLayout layout;
    for (uint32_t count : c.pushes)
        layout.push(count);
    EXPECT_EQ(layout.getStride(), c.stride);
    va.addBuffer(vb, layout);
    // These queries read the vertex array bound at the moment, so the check relies on addBuffer
    // leaving va bound. Attribute indices follow the order of the pushes.
    for (size_t i = 0; i < c.pushes.size(); i++) {
        GLint enabled = 0, size = 0, stride = 0, type = 0;
        void* pointer = nullptr;
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
        glGetVertexAttribPointerv(i, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        EXPECT_EQ(enabled, GL_TRUE);
        EXPECT_EQ(static_cast<uint32_t>(size), c.pushes[i]);
        EXPECT_EQ(static_cast<uint32_t>(stride), c.stride);
        EXPECT_EQ(type, GL_FLOAT);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pointer), c.offsets[i]) << "attribute " << i;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutTest,
                         testing::Values(LayoutCase{{2, 2}, 16, {0, 8}},
                                         LayoutCase{{3, 3}, 24, {0, 12}},
                                         LayoutCase{{2}, 8, {0}},
                                         LayoutCase{{}, 0, {}}));
