#pragma once

#include <glm/glm.hpp>

#include <map>
#include <string>
#include <vector>

class Screenshot;

// The colours and screens of tests/support/screens.txt, which the browser's tests read too.
class ScreenTable {
  public:
    // The table of the source tree, read once.
    static const ScreenTable& shared();

    explicit ScreenTable(const std::string& path);

    bool matches(const std::string& colour, glm::ivec3 rgb) const;
    bool shown(const std::string& screen, const Screenshot& s) const;
    int heartCount(const Screenshot& s) const;

  private:
    // A sum of channels against another sum and a number: left > right + number.
    struct Condition {
        glm::ivec3 left{0};
        glm::ivec3 right{0};
        int number = 0;
    };
    struct Test {
        std::string screen; // another screen, or empty for a box
        bool absent = false;
        std::string colour;
        glm::vec2 centre{0.0f};
        glm::vec2 size{0.0f};
        bool share = false;
        float above = 0.0f;
    };

    static Condition condition(const std::string& text);
    bool holds(const Test& test, const Screenshot& s) const;

    std::map<std::string, std::vector<Condition>> colours;
    std::map<std::string, std::vector<Test>> screens;
    std::string heartColour;
    float heartY = 0.0f;
    std::vector<float> heartXs;
};
