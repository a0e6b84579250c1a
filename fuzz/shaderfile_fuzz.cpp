// Feeds arbitrary bytes to the shader file reader. Every line that is not a marker must land in
// exactly one stage, or in none before the first marker, in file order; each source is empty or
// ends with a line feed; every such line is echoed once, and marker lines never are.
#include "scratchfile.h"

#include "render/shaderfile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

[[noreturn]] static void fail(const char* what) {
    std::fprintf(stderr, "shader file reading broken: %s\n", what);
    std::abort();
}

struct Expected {
    ShaderSources sources;
    std::string echoed;
};

// A second reader written straight from the file format, to compare with the game's.
static Expected expectedReading(const std::string& text) {
    enum class Stage { none, vertex, fragment };
    Expected expected;
    Stage stage = Stage::none;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.find("#shader") != std::string::npos) {
            if (line.find("vertex") != std::string::npos)
                stage = Stage::vertex;
            else if (line.find("fragment") != std::string::npos)
                stage = Stage::fragment;
            continue;
        }
        if (stage == Stage::vertex)
            expected.sources.vertexSource += line + '\n';
        if (stage == Stage::fragment)
            expected.sources.fragmentSource += line + '\n';
        expected.echoed += line + '\n';
    }
    return expected;
}

static void checkSource(const std::string& source) {
    if (!source.empty() && source.back() != '\n')
        fail("a source that does not end with a line feed");
    if (source.find("#shader") != std::string::npos)
        fail("a marker line inside a source");
}

// Reads the file with the game's reader while its echo goes into a string instead of stdout.
static ShaderSources readCapturingEcho(const std::string& path, std::string& echoed) {
    std::ostringstream echo;
    std::streambuf* standardOutput = std::cout.rdbuf(echo.rdbuf());
    ShaderSources sources = parseShaderFile(path);
    std::cout.rdbuf(standardOutput);
    echoed = echo.str();
    return sources;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScratchFile file("vantrel-shader");
    file.write(data, size);

    std::string echoed;
    ShaderSources sources = readCapturingEcho(file.path(), echoed);

    checkSource(sources.vertexSource);
    checkSource(sources.fragmentSource);
    Expected expected = expectedReading(std::string(reinterpret_cast<const char*>(data), size));
    if (sources.vertexSource != expected.sources.vertexSource)
        fail("vertex source differs from a plain reading of the file");
    if (sources.fragmentSource != expected.sources.fragmentSource)
        fail("fragment source differs from a plain reading of the file");
    if (echoed != expected.echoed)
        fail("echo differs from the lines outside the markers");
    return 0;
}
