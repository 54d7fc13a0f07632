#pragma once
// The click of the menus, on the sound manager's shared source.
#include "game/settings/SoundManager.h"

inline void PlayMenuSelect() {
    if (SoundManager* s = SoundManager::Instance()) s->PlaySound(SoundManager::SoundType::MenuSelect);
}
