// The screens' side of app/screen.h: the one file that includes every screen.
#include "app/screen.h"

#include "app/registry.h"
#include "scenes/betweenplanets.h"
#include "scenes/gameplaymenu.h"
#include "scenes/highscores.h"
#include "scenes/losescreen.h"
#include "scenes/startupmenu.h"

#include <iterator>

namespace {

template <typename Scene> FlowControl* makeScene() {
    return new Scene();
}

// In slot order.
FlowControl* (*const makers[])() = {
    makeScene<StartupMenu>,    makeScene<GameplayMenu>, makeScene<LoseScreen>,
    makeScene<BetweenPlanets>, makeScene<HighScores>,
};
static_assert(std::size(makers) == Screen::count, "every screen has its maker");

// In slot order; the game-over screen's is told apart by its score (see activity()).
constexpr Screen::Activity activities[] = {
    Screen::Activity::title,        Screen::Activity::flying, Screen::Activity::gameOver,
    Screen::Activity::betweenMazes, Screen::Activity::table,
};
static_assert(std::size(activities) == Screen::count, "every screen has its activity");

bool scoreWaitsForName() {
    const FlowControl* slot = Screen::gameOver < scenes.size() ? scenes[Screen::gameOver] : nullptr;
    const auto* gameOver = dynamic_cast<const LoseScreen*>(slot);
    return gameOver && gameOver->newEntryIndex != -1;
}

} // namespace

FlowControl* Screen::make(Id id) {
    return makers[id]();
}

Screen::Activity Screen::activity() {
    if (activeScenes.empty())
        return Activity::none;
    const int id = activeScenes.front();
    if (id < 0 || id >= count)
        return Activity::none;
    if (id == gameOver && scoreWaitsForName())
        return Activity::naming;
    return activities[id];
}
