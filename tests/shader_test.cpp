/*
 * Tests the shader loader at two levels: parsing a marked-up file into vertex and fragment source,
 * then building a GL program from such a file and setting its uniforms. The parser tests compare
 * strings and need no GL calls, while the `GLTest` ones read program state back from GL. Loading,
 * lookup failures and deletion all report on stdout, so the tests capture it around each step.
 * GoogleTest allows one stdout capture at a time, so each must be collected before the next
 * begins.
 */
#include "gltest.h"

#include "render/shader.h"

#include <GL/glew.h>

#include <functional>
#include <string>
#include <vector>

// `file` is the parser's input; the other strings are the exact results expected. `echoed` follows
// file order, not stage order: sections v1, f, v2 echo as "v1\nf\nv2\n" although the vertex source
// is "v1\nv2\n".
struct ParseCase {
    const char* name;
    std::string file;
    std::string vertex;
    std::string fragment;
    std::string echoed;
};

class ShaderFileTest : public testing::TestWithParam<ParseCase> {
  protected:
    ScratchTree tree;
};

TEST_P(ShaderFileTest, SplitsStagesAndEchoesStageLines) {
    const ParseCase& c = GetParam();
    std::string path = (tree.root() / "test.shader").string();
    ScratchTree::writeFile(path, c.file);
    testing::internal::CaptureStdout();
    ShaderSources sources = parseShaderFile(path);
    // Collected before the checks, so that their failure messages are not swallowed by the
    // capture.
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(sources.vertexSource, c.vertex);
    EXPECT_EQ(sources.fragmentSource, c.fragment);
    EXPECT_EQ(out, c.echoed);
}

// The cases fix the parser's rules. A marker counts even after other text in its line, and
// "vertex" wins when both words follow. A marker with neither word is dropped and the current
// stage goes on. A last line without a line feed gains one: "gamma" comes back as "gamma\n".
// GoogleTest needs the case names to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Files, ShaderFileTest,
    testing::Values(
        ParseCase{"Basic", "#shader vertex\nalpha\nbeta\n#shader fragment\ngamma\n",
                  "alpha\nbeta\n", "gamma\n", "alpha\nbeta\ngamma\n"},
        ParseCase{"NoFinalLineFeed", "#shader vertex\nalpha\nbeta\n#shader fragment\ngamma",
                  "alpha\nbeta\n", "gamma\n", "alpha\nbeta\ngamma\n"},
        ParseCase{"BothWordsSelectVertex", "#shader fragment\nf\n// #shader vertex fragment\nv\n",
                  "v\n", "f\n", "f\nv\n"},
        ParseCase{"MarkerWithNeitherWordKeepsStage", "#shader fragment\nf1\n#shader other\nf2\n",
                  "", "f1\nf2\n", "f1\nf2\n"},
        ParseCase{"SectionsAreJoined",
                  "#shader vertex\nv1\n#shader fragment\nf\n#shader vertex\nv2\n", "v1\nv2\n",
                  "f\n", "v1\nf\nv2\n"},
        ParseCase{"EmptyFile", "", "", "", ""},
        ParseCase{"EmptyLinesKept", "#shader vertex\n\nx\n", "\nx\n", "", "\nx\n"}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

// The "sln/" prefix belongs to the message; the rest is the argument unchanged. Both sources come
// back empty, with no exception.
TEST(ShaderFile, MissingFileIsReportedWithThePathAsPassed) {
    testing::internal::CaptureStdout();
    ShaderSources sources = parseShaderFile("../nowhere/none.shader");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Did not find file at sln/../nowhere/none.shader\n");
    EXPECT_EQ(sources.vertexSource, "");
    EXPECT_EQ(sources.fragmentSource, "");
}

using ShaderTest = GLTest;

// The marker follows the raw string's opening directly, so the file has no blank line before it.
// Each uniform feeds an output, because a linker may drop an unused one and its location would
// then be -1. GLSL 1.50 needs the extension for `layout(location)` on a vertex input.
static const char* const colourShader = R"(#shader vertex
#version 150 core
#extension GL_ARB_explicit_attrib_location : require
layout(location = 0) in vec2 position;
uniform mat4 u_MVP;
void main() { gl_Position = u_MVP * vec4(position, 0.0, 1.0); }
#shader fragment
#version 150 core
uniform vec3 u_color;
uniform int u_flag;
out vec4 color;
void main() { color = vec4(u_color, float(u_flag)); }
)";

TEST_F(ShaderTest, BuildsAProgramAndCachesLocations) {
    ScratchTree::writeFile("../shaders/colour.shader", colourShader);
    testing::internal::CaptureStdout();
    Shader shader("../shaders/colour.shader");
    // Discards what construction prints, so that the next capture holds only the setters' output.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(shader.filePath, "../shaders/colour.shader");
    ASSERT_NE(shader.rendererID, 0u);
    GLint linked = 0;
    glGetProgramiv(shader.rendererID, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);

    testing::internal::CaptureStdout();
    shader.setUniform3f("u_color", 0.25f, 0.5f, 0.75f);
    const float values[3] = {1.0f, 0.0f, 0.5f};
    // Overwrites the three-float call above, so the 1.0 and 0.5 read back below come from the
    // array overload.
    shader.setUniform3f("u_color", values);
    shader.setUniform1i("u_flag", 1);
    shader.setUniformMat4f("u_MVP", glm::mat4(2.0f));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // Starts at -1, which GL never reports here, so the 0 must come from the query.
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0) << "a uniform set leaves no program current";
    float color[3] = {};
    glGetUniformfv(shader.rendererID, shader.getUniformLocation("u_color"), color);
    EXPECT_FLOAT_EQ(color[0], 1.0f);
    EXPECT_FLOAT_EQ(color[2], 0.5f);
    float matrix[16] = {};
    glGetUniformfv(shader.rendererID, shader.getUniformLocation("u_MVP"), matrix);
    EXPECT_FLOAT_EQ(matrix[0], 2.0f);
    EXPECT_FLOAT_EQ(matrix[1], 0.0f);
    // Three names give three entries, though `u_color` is set twice and looked up again.
    EXPECT_EQ(shader.uniformLocationCache.size(), 3u);
}

// Each setter on its own: the value reaches the program, and no program is current after it.
TEST_F(ShaderTest, EverySetterSetsItsValueAndLeavesNoProgramCurrent) {
    ScratchTree::writeFile("../shaders/colour.shader", colourShader);
    testing::internal::CaptureStdout();
    Shader shader("../shaders/colour.shader");
    testing::internal::GetCapturedStdout();
    const float triple[3] = {0.125f, 0.375f, 0.625f};
    // Sixteen different values in column order; a transposed upload would read back as 1, 5, 9, 13
    // and so on.
    const glm::mat4 matrix(glm::vec4(1, 2, 3, 4), glm::vec4(5, 6, 7, 8), glm::vec4(9, 10, 11, 12),
                           glm::vec4(13, 14, 15, 16));
    // The lambdas hold references to `shader`, `triple` and `matrix`, so they must run within this
    // test. The length of `value` also picks the read-back call: one element means an int uniform,
    // more means floats.
    const struct {
        const char* name;
        std::function<void()> set;
        const char* uniform;
        std::vector<float> value;
    } cases[] = {
        {"three values",
         [&] { shader.setUniform3f("u_color", 0.25f, 0.5f, 0.75f); },
         "u_color",
         {0.25f, 0.5f, 0.75f}},
        {"array",
         [&] { shader.setUniform3f("u_color", triple); },
         "u_color",
         {0.125f, 0.375f, 0.625f}},
        {"int", [&] { shader.setUniform1i("u_flag", 7); }, "u_flag", {7.0f}},
        {"matrix, column by column",
         [&] { shader.setUniformMat4f("u_MVP", matrix); },
         "u_MVP",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes the program current first, so a 0 afterwards shows that the setter itself unbound
        // it.
        glUseProgram(shader.rendererID);
        c.set();
        GLint current = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(current, 0);
        std::vector<float> value(c.value.size());
        if (c.value.size() == 1) {
            GLint number = 0;
            glGetUniformiv(shader.rendererID, shader.getUniformLocation(c.uniform), &number);
            value[0] = static_cast<float>(number);
        } else {
            glGetUniformfv(shader.rendererID, shader.getUniformLocation(c.uniform), value.data());
        }
        // Exact comparison works because these fractions and small integers have exact float
        // forms.
        EXPECT_EQ(value, c.value);
    }
}

// Two sets and a direct lookup give one warning, so a failed lookup must be remembered as well. GL
// ignores a uniform set at location -1.
TEST_F(ShaderTest, MissingUniformWarnsOncePerName) {
    ScratchTree::writeFile("../shaders/colour.shader", colourShader);
    testing::internal::CaptureStdout();
    Shader shader("../shaders/colour.shader");
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    shader.setUniform1i("u_missing", 3);
    shader.setUniform1i("u_missing", 4);
    EXPECT_EQ(shader.getUniformLocation("u_missing"), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning: uniform u_missing doesn't exist\n");
}

// Only the vertex stage is broken, which shows that the message names the right stage. The output
// is searched, not compared whole, because the log's wording depends on the driver.
TEST_F(ShaderTest, CompileErrorPrintsTheStageAndTheLog) {
    ScratchTree::writeFile("../shaders/broken.shader",
                           "#shader vertex\n#version 150 core\nvoid main() { nonsense }\n"
                           "#shader fragment\n#version 150 core\nout vec4 c;\n"
                           "void main() { c = vec4(1.0); }\n");
    testing::internal::CaptureStdout();
    Shader shader("../shaders/broken.shader");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Failed to compile vertex shader\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Failed to compile fragment shader"), std::string::npos) << out;
    EXPECT_NE(shader.rendererID, 0u) << "the program is made regardless";
}

TEST_F(ShaderTest, MissingFileStillMakesTheObject) {
    testing::internal::CaptureStdout();
    Shader shader("../shaders/absent.shader");
    std::string out = testing::internal::GetCapturedStdout();
    // `rfind` from position 0 tests for a prefix; whatever is printed after the message is not
    // checked.
    EXPECT_EQ(out.rfind("Did not find file at sln/../shaders/absent.shader\n", 0), 0u) << out;
    EXPECT_NE(shader.rendererID, 0u);
}

TEST_F(ShaderTest, DestructionPrintsTheProgramName) {
    ScratchTree::writeFile("../shaders/colour.shader", colourShader);
    testing::internal::CaptureStdout();
    Shader* shader = new Shader("../shaders/colour.shader");
    // Copied now because the object is gone when the checks need the number.
    uint32_t id = shader->rendererID;
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    delete shader;
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Deleted shader: " + std::to_string(id) + "\n");
    // GL only marks a program for deletion while it is current, so this also needs the program to
    // be unbound by then.
    EXPECT_EQ(glIsProgram(id), GL_FALSE);
}

TEST_F(ShaderTest, GameShaderFilesCompileWithoutWarnings) {
    for (const char* path : {"../shaders/textureShader.shader", "../shaders/textShader.shader",
                             "../shaders/rectangle.shader", "../shaders/hexShader.shader"}) {
        testing::internal::CaptureStdout();
        Shader* shader = new Shader(path);
        std::string out = testing::internal::GetCapturedStdout();
        // Searches for the failure messages instead of expecting silence, since parsing echoes the
        // stage lines. The link status is checked too, as a nonzero program exists even after a
        // failed compile.
        EXPECT_EQ(out.find("Did not find file at"), std::string::npos) << path;
        EXPECT_EQ(out.find("Failed to compile"), std::string::npos) << path << "\n" << out;
        GLint linked = 0;
        glGetProgramiv(shader->rendererID, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE) << path;
        // The earlier capture has ended, so a new one keeps the deletion line out of the test log.
        testing::internal::CaptureStdout();
        delete shader;
        testing::internal::GetCapturedStdout();
    }
}
