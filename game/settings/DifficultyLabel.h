#pragma once
// A text that shows the difficulty the next run plays ("Difficulty: Normal"),
// on the main menu's difficulty button, the settings screen and the pause menu.
#include "engine/core/Reflection.h"

namespace engine {
class Text;
}

class DifficultyLabel : public engine::Component {
public:
    engine::Handle<engine::Text> text;

    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<DifficultyLabel>& t);

private:
    void Show();
    int shown = -1;
};
