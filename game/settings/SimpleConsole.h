#pragma once
// A minimal on-screen log for development: every line given to Log appears
// in the console's text element, one under the other (each line preceded by a
// line feed). The text is kept for the whole program and never trimmed, so a
// console created later shows everything logged so far. Nothing in the game
// calls Log; the shipped console stays empty.
#include <string>

#include "engine/core/Reflection.h"

namespace engine {
class Text;
}

class SimpleConsole : public engine::Component {
public:
    static void Log(const std::string& str);
    // Tests start from an empty log.
    static void ClearForTests() { currentString.clear(); }

    void Awake() override;
    static void Reflect(engine::TypeBuilder<SimpleConsole>&) {}

private:
    static void RefreshText();
    static inline engine::Handle<engine::Text> textComponent;
    static inline std::string currentString;
};
