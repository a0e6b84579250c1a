#pragma once

// Sends the game's diagnostics (standard output and error) where a player can find them, before
// anything is written. On POSIX systems (posix/diagnostics.cpp, also the browser's) they stay
// where they are: the terminal or the log of whatever started the game. On Windows
// (windows/diagnostics.cpp) the game has no console of its own: they stay on the pipes or files
// its starter gave, go to the console of a command prompt that started it, or else to
// vantrel.log in the player's data folder.
void sendDiagnosticsWhereSeen();
