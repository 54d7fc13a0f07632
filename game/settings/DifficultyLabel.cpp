#include "game/settings/DifficultyLabel.h"

#include "engine/ui/Text.h"
#include "game/settings/Difficulty.h"

using namespace engine;

void DifficultyLabel::Reflect(TypeBuilder<DifficultyLabel>& t) { t.Field("text", &DifficultyLabel::text); }

void DifficultyLabel::Start() { Show(); }

void DifficultyLabel::Update() { Show(); }

// Only a change rewrites the text, so a label that stays up costs a comparison a frame.
void DifficultyLabel::Show() {
    Difficulty::Level level = Difficulty::Current();
    if (static_cast<int>(level) == shown) return;
    shown = static_cast<int>(level);
    if (Text* t = text.Get()) t->SetText(std::string("Difficulty: ") + Difficulty::LevelName(level));
}

GRUTH_COMPONENT(DifficultyLabel);
