#pragma once

class FlowControl;

// The screens of the scene table. A new screen is added to Id, before count, to Activity if the
// player does something new on it, and to the tables that say so (src/scenes/screen.cpp, the
// music's tracks, the pads' screens, the bench's names): each checks its length against these
// counts, so that a screen left out of one fails to compile.
namespace Screen {

// The slots of the scene table, whose ids setActiveScene and replaceScene take.
enum Id : int { title, play, gameOver, transition, highScores, count };

// What the player is doing on the screen shown, the one thing input, music and pausing ask.
enum class Activity {
    none, // no screen, or an id beyond the table: nothing is shown
    title,
    flying,
    betweenMazes,
    gameOver, // a score that did not place: only the way home is left
    naming,   // a score that placed waits for its name
    table,
    count,
};
constexpr int activityCount = static_cast<int>(Activity::count);

// A new object of the screen for slot `id`, for that slot. Defined beside the screens
// (src/scenes/screen.cpp), the one file that knows all their classes, so that a screen makes
// another without including it.
FlowControl* make(Id id);

// What the player is doing on the active screen.
Activity activity();

} // namespace Screen
