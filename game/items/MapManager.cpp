/*
 * Turns a reported piece count into a map picture and the state of the reward. Nothing accumulates
 * here, so reports may repeat or go down.
 */
#include "game/items/MapManager.h"

#include <algorithm>

#include "game/items/PlainItems.h"

using namespace engine;

void MapManager::Reflect(TypeBuilder<MapManager>& t) {
    t.Field("material", &MapManager::material);
    t.Field("textures", &MapManager::textures);
    t.Field("shotgun", &MapManager::shotgun);
    t.Field("pointForShotgun", &MapManager::pointForShotgun);
}

void MapManager::Awake() { RegisterInstance(); }

void MapManager::FoundPartsNumber(int number) {
    // A count of 12 is taken as 9, and -1 as 0.
    int n = std::clamp(number, 0, Pieces);
    shownPicture = n;
    MeshRenderer* display = material.Get();
    // A scene with fewer pictures keeps the display as it is rather than showing the wrong one.
    if (display && n < static_cast<int>(textures.size())) display->Texture = textures[static_cast<size_t>(n)];
    ::Shotgun* reward = shotgun.Get();
    if (!reward) return;
    // Any count below nine hides the reward again, even after it was shown.
    if (n < Pieces) reward->Hide();
    else if (Transform* point = pointForShotgun.Get()) reward->PlaceOnPosition(point->Position());
}

GRUTH_COMPONENT(MapManager);
