/*
 * Flips the console object between active and inactive on the frame F9 goes down, so holding the
 * key flips it once.
 */
#include "game/settings/ConsoleToggle.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"

using namespace engine;

void ConsoleToggle::Reflect(TypeBuilder<ConsoleToggle>& t) { t.Field("console", &ConsoleToggle::console); }

void ConsoleToggle::Update() {
    if (!Input::GetKeyDown(Key::F9)) return;
    if (GameObject* c = console.Get()) c->SetActive(!c->ActiveSelf());
}

GRUTH_COMPONENT(ConsoleToggle);
