/*
 * Reads colours, screens and heart positions from a text table and judges screenshots by them. A
 * colour is a list of comparisons and a screen a list of tests, and all in a list must hold. A
 * test either measures matching pixels in a box or refers to another screen, so shown() and
 * holds() call each other and the table must not lead a screen back to itself. Looking up an
 * unknown name throws.
 */
#include "screentable.h"

#include "screenshot.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

int weighted(glm::ivec3 weights, glm::ivec3 rgb) {
    return weights.r * rgb.r + weights.g * rgb.g + weights.b * rgb.b;
}

// One side of a condition, such as "r+g+b" or "r+40": its channels and its number.
void addSide(const std::string& side, glm::ivec3& channels, int& number) {
    std::istringstream terms(side);
    std::string term;
    while (std::getline(terms, term, '+')) {
        // Repeated channels add weight: "r+r+40" counts red twice and adds 40 to the number.
        if (term == "r" || term == "g" || term == "b")
            channels[std::string("rgb").find(term)]++;
        else
            number += std::stoi(term);
    }
}

} // namespace

const ScreenTable& ScreenTable::shared() {
    static const ScreenTable table(VANTREL_SOURCE_DIR "/tests/support/screens.txt");
    return table;
}

ScreenTable::Condition ScreenTable::condition(const std::string& text) {
    const size_t at = text.find_first_of("<>");
    if (at == std::string::npos)
        throw std::runtime_error("no comparison in the colour condition " + text);
    // a < b is read as b > a.
    const bool less = text[at] == '<';
    const std::string left = text.substr(0, at), right = text.substr(at + 1);
    Condition c;
    int leftNumber = 0, rightNumber = 0;
    addSide(less ? right : left, c.left, leftNumber);
    addSide(less ? left : right, c.right, rightNumber);
    // Both numbers move to the right side: "r+40>g+b" is kept as r > g+b-40, and "r<100" as 0 >
    // r-100.
    c.number = rightNumber - leftNumber;
    return c;
}

ScreenTable::ScreenTable(const std::string& path) {
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string kind, name;
        if (!(words >> kind) || kind[0] == '#')
            continue;
        words >> name;
        if (kind == "colour") {
            for (std::string text; words >> text;)
                colours[name].push_back(condition(text));
        } else if (kind == "screen") {
            Test test;
            std::string first, measure;
            words >> first;
            // Only a line with all six further fields describes a box; otherwise the first word
            // names another screen, with a leading '!' asking that it not be shown.
            if (words >> test.centre.x >> test.centre.y >> test.size.x >> test.size.y >> measure >>
                test.above) {
                test.colour = first;
                test.share = measure == "share";
            } else {
                test.absent = first[0] == '!';
                test.screen = test.absent ? first.substr(1) : first;
            }
            // Lines with the same screen name add up, each contributing one more test.
            screens[name].push_back(test);
        } else if (kind == "hearts") {
            heartColour = name;
            words >> heartY;
            for (float x; words >> x;)
                heartXs.push_back(x);
        }
    }
}

bool ScreenTable::matches(const std::string& colour, glm::ivec3 rgb) const {
    for (const Condition& c : colours.at(colour))
        if (weighted(c.left, rgb) <= weighted(c.right, rgb) + c.number)
            return false;
    return true;
}

bool ScreenTable::holds(const Test& test, const Screenshot& s) const {
    if (!test.screen.empty())
        return shown(test.screen, s) != test.absent;
    const int pixels =
        s.count(test.centre, test.size, [&](glm::ivec3 rgb) { return matches(test.colour, rgb); });
    if (!test.share)
        return pixels > test.above;
    const glm::ivec2 corner =
        s.toPixel(test.centre.x - test.size.x / 2, test.centre.y + test.size.y / 2);
    const glm::ivec2 far =
        s.toPixel(test.centre.x + test.size.x / 2, test.centre.y - test.size.y / 2);
    // These are the corners count() uses, so the share is of the pixels it visited; the minimum of
    // 1 avoids dividing by zero for an empty box. A 64 x 36 pixel box holds 2304, so a share above
    // 0.25 needs more than 576 matches.
    const int area = std::max(1, (far.x - corner.x) * (far.y - corner.y));
    return float(pixels) / float(area) > test.above;
}

bool ScreenTable::shown(const std::string& screen, const Screenshot& s) const {
    for (const Test& test : screens.at(screen))
        if (!holds(test, s))
            return false;
    return true;
}

int ScreenTable::heartCount(const Screenshot& s) const {
    int hearts = 0;
    for (float x : heartXs) {
        const glm::ivec2 p = s.toPixel(x, heartY);
        // Counting ends at the first gap, so the table must list positions from the left: if the
        // second heart is missing, a third is not counted.
        if (!matches(heartColour, s.at(p.x, p.y)))
            break;
        hearts++;
    }
    return hearts;
}
