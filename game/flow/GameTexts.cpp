/*
 * Shows the owner object's name on a text element when a story-layer collider enters, then counts
 * the time down each frame and hides the text.
 */
#include "game/flow/GameTexts.h"

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"

using namespace engine;

void GameTexts::Reflect(TypeBuilder<GameTexts>& t) {
    t.Field("text", &GameTexts::text);
    t.Field("timeText", &GameTexts::timeText);
}

void GameTexts::Start() {
    if (Text* t = text.Get()) t->SetEnabled(false);
}

void GameTexts::OnTriggerEnter(Collider& other) {
    if (other.Owner().Layer() != StoryLayer) return;
    Text* t = text.Get();
    if (!t) return;
    t->SetEnabled(true);
    t->SetText(Owner().Name());
    timeText = ShowTime;
}

void GameTexts::Update() {
    // At zero or below the countdown is idle, so the text is switched off once per showing.
    if (timeText <= 0) return;
    timeText -= Time::DeltaTime();
    if (timeText <= 0)
        if (Text* t = text.Get()) t->SetEnabled(false);
}

GRUTH_COMPONENT(GameTexts);
