#include "web/namefield.h"

#include "app/screen.h"
#include "input/virtualkeys.h"

#include <GLFW/glfw3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

namespace {

constexpr size_t nameLength = 3;

EM_JS(void, focusNameField, (int clear), {
    var field = document.getElementById('name-field');
    if (!field)
        return;
    if (clear)
        field.value = "";
    field.focus({preventScroll : true});
});

EM_JS(void, putNameFieldAway, (), {
    var field = document.getElementById('name-field');
    if (!field)
        return;
    field.value = "";
    field.blur();
});

// The field holds at most a few dozen characters (its maxlength); more are cut here.
EM_JS(void, readNameField, (char* text, int size), {
    var field = document.getElementById('name-field');
    stringToUTF8(field ? field.value : "", text, size);
});

EM_BOOL onTouchEnd(int, const EmscriptenTouchEvent*, void* field) {
    static_cast<NameField*>(field)->onTap();
    return EM_TRUE;
}

} // namespace

NameField::NameField() {
    emscripten_set_touchend_callback("#canvas", this, EM_TRUE, onTouchEnd);
}

void NameField::beforeFrame() {
    if (Screen::activity() != Screen::Activity::naming) {
        if (shown)
            putNameFieldAway();
        shown = false;
        return;
    }
    if (!shown && VirtualKeys::lastUsed() == VirtualKeys::touch)
        show();
    if (!shown)
        return;
    char text[128];
    readNameField(text, sizeof text);
    take(lettersOf(text));
}

void NameField::onTap() {
    if (Screen::activity() == Screen::Activity::naming)
        show();
}

std::string NameField::lettersOf(const char* text) {
    std::string letters;
    for (const char* c = text; *c; c++) {
        if (*c >= 'A' && *c <= 'Z')
            letters += *c;
        else if (*c >= 'a' && *c <= 'z')
            letters += static_cast<char>(*c - 'a' + 'A');
    }
    return letters;
}

// A field brought up anew starts empty, in step with the blank name.
void NameField::show() {
    focusNameField(!shown);
    if (!shown) {
        delivered.clear();
        inStep = true;
    }
    shown = true;
}

// Letters added at the end are typed as they come; the name keeps the last three, as with keys.
// Letters taken out or changed cannot be typed back: once the field holds three letters again,
// its last three are typed and the name is those.
void NameField::take(const std::string& letters) {
    if (letters == delivered)
        return;
    const bool appended = inStep && letters.size() > delivered.size() &&
                          letters.compare(0, delivered.size(), delivered) == 0;
    std::string typed = appended ? letters.substr(delivered.size()) : letters;
    delivered = letters;
    inStep = appended || letters.size() >= nameLength;
    if (!inStep)
        return;
    if (typed.size() > nameLength)
        typed.erase(0, typed.size() - nameLength);
    for (char letter : typed)
        VirtualKeys::tap(VirtualKeys::touch, GLFW_KEY_A + (letter - 'A'));
}
