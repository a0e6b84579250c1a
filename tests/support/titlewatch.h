#pragma once

#include <chrono>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

// Measures the game's frame rate from outside, without asking the game for anything: the game
// sets its window title every 20th frame, and every write of the title property makes a
// PropertyNotify event on the window, even when the text is the same. The events carry the X
// server's time in milliseconds, so the busy test process does not blur them.
class TitleWatch {
  public:
    explicit TitleWatch(const std::string& window);
    ~TitleWatch();
    TitleWatch(const TitleWatch&) = delete;
    TitleWatch& operator=(const TitleWatch&) = delete;

    // The server times (ms) of the title writes seen during the next `span`.
    std::vector<unsigned long> collect(std::chrono::milliseconds span);

    // The highest frame rate over any stretch of at least a second between two title writes.
    static double fastestSecond(const std::vector<unsigned long>& times);
    // The frame rate over all of them; 0 for fewer than two.
    static double average(const std::vector<unsigned long>& times);

  private:
    Display* display = nullptr;
    unsigned long window = 0;
    unsigned long titleAtom = 0;
};
