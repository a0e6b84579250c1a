#pragma once

#include <string>

// The page's hidden text field that takes the player's name on the game-over screen from a
// touch screen's own keyboard, which the field brings up. Such keyboards give no key codes
// (Android's keys say 229, "Unidentified"), so the name comes from the field's text: the letters
// that appear in it are typed into the game as their letter keys, through VirtualKeys, and the
// screen takes them as it takes a keyboard's. The keyboard's Enter reaches the game as Enter.
class NameField {
  public:
    // Listens for fingers lifting from the canvas.
    NameField();

    // Once a frame: brings the field up when the game-over screen asks for a name while touch
    // is in use, types what appeared in it since, and puts it away once the screen is left.
    void beforeFrame();
    // A finger lifted on the canvas. Some browsers bring up their keyboard only for a field
    // focused in answer to the player's touch, so a tap on the screen focuses it again.
    void onTap();

    // The letters of the field's text, as capitals; anything else in it is dropped.
    static std::string lettersOf(const char* text);

  private:
    void show();
    void take(const std::string& letters);

    bool shown = false;
    // The letters the game has been given, and whether its name still ends with them.
    std::string delivered;
    bool inStep = true;
};
