/*
 * Log appends to one static string and rewrites the whole text element from it; Awake points the
 * shared handle at its own text and fills it.
 */
#include "game/settings/SimpleConsole.h"

#include "engine/ui/Text.h"

using namespace engine;

void SimpleConsole::Log(const std::string& str) {
    currentString += '\n';
    currentString += str;
    RefreshText();
}

void SimpleConsole::RefreshText() {
    if (Text* t = textComponent.Get()) t->SetText(currentString);
}

void SimpleConsole::Awake() {
    textComponent = GetComponent<Text>();
    RefreshText();
}

GRUTH_COMPONENT(SimpleConsole);
