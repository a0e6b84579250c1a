/*
 * Splits one text file into vertex and fragment sources at its marker lines, echoing the other
 * lines on request.
 */
#include "render/shaderfile.h"

#include <fstream>
#include <iostream>

ShaderSources parseShaderFile(const std::string& path, bool echo) {
    enum class Stage { none, vertex, fragment };
    std::ifstream stream(path);
    // A missing file is only reported: the loop then reads nothing and both sources come back
    // empty.
    if (!stream)
        std::cout << "Did not find file at "
                  << "sln/" << path << std::endl;

    ShaderSources sources;
    Stage stage = Stage::none;
    std::string line;
    while (std::getline(stream, line)) {
        // The marker may stand anywhere in a line. One that names neither stage leaves the current
        // stage as it was.
        if (line.find("#shader") != std::string::npos) {
            if (line.find("vertex") != std::string::npos)
                stage = Stage::vertex;
            else if (line.find("fragment") != std::string::npos)
                stage = Stage::fragment;
            continue;
        }
        // Lines before the first marker belong to no stage, though they are still echoed.
        if (stage == Stage::vertex)
            sources.vertexSource += line + '\n';
        else if (stage == Stage::fragment)
            sources.fragmentSource += line + '\n';
        if (echo)
            std::cout << line << '\n';
    }
    std::cout.flush();
    return sources;
}
