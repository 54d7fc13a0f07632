#pragma once
// The map that fills as map pieces are found: its display shows one of ten
// pictures, chosen by the number of pieces held, and the ninth piece shows
// the shotgun at its reward point. The count itself lives in the inventory
// slot that stacks the pieces; the map shows the last count reported.
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/SceneInstance.h"
#include "engine/render/MeshRenderer.h"

class Shotgun;

class MapManager : public engine::Component, public engine::SceneInstance<MapManager> {
public:
    static constexpr int Pieces = 9;

    engine::Handle<engine::MeshRenderer> material;  // the display whose texture is swapped
    std::vector<engine::AssetPath> textures;         // entry n: the map with n pieces found
    engine::Handle<::Shotgun> shotgun;
    engine::Handle<engine::Transform> pointForShotgun;

    void FoundPartsNumber(int number);
    int ShownPicture() const { return shownPicture; }

    void Awake() override;
    static void Reflect(engine::TypeBuilder<MapManager>& t);

private:
    int shownPicture = 0;
};
