#pragma once
// Draws a mesh at its object's Transform with a simple lit material: a base
// colour (times an optional texture) and an emission colour that glows
// without light. A Model (a static .glb) brings its own materials, which the
// Color tints and the Emission adds to, and whose roughness stands in for
// Roughness; every renderer of one file shares one copy of its mesh.
//
// TextureScale > 0 lays the texture over the surface at that many metres per
// repeat, whatever the object's scale: the house is built of stretched cubes,
// and a wall 6 m long must not show one stretched picture. Each face takes
// its coordinates from the two axes it spans (of the object, scaled), so the
// texture stays put when the object moves. 0 keeps the mesh's own UVs.
//
// NormalMap is the texture's bumps (tangent space, laid exactly as Texture),
// Roughness how wide and faint its highlight is (0 polished .. 1 chalky). A
// Decal is not lit: its picture darkens whatever was drawn under it (stains on
// a floor), drawn after every lit mesh.
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer : public Component {
public:
    enum class Primitive { None, Cube, Sphere, Capsule, Plane, Quad };

    Primitive Shape = Primitive::Cube;
    AssetPath MeshFile;  // mesh data; used instead of Shape when set
    AssetPath Model;     // a static glTF model (.glb); used instead of MeshFile and Shape when set
    engine::Color Color = engine::Color::White();
    AssetPath Texture;
    float TextureScale = 0;
    AssetPath NormalMap;
    float Roughness = 0.5f;
    bool Decal = false;
    engine::Color Emission = engine::Color::Black();
    bool CastShadows = true;

    // The mesh drawn: one set from code, else the model, else the mesh file, else the primitive (null: nothing).
    std::shared_ptr<const Mesh> GetMesh();
    void SetMesh(std::shared_ptr<const Mesh> mesh) { mesh_ = std::move(mesh); }

    // The model file's mesh, read once while any renderer holds it (null, with `error`, when it cannot be).
    static std::shared_ptr<const Mesh> SharedModel(const std::string& file, std::string& error);

    static const std::vector<MeshRenderer*>& All();
    void Awake() override;
    void OnDestroy() override;
    static void Reflect(TypeBuilder<MeshRenderer>& t);

private:
    std::shared_ptr<const Mesh> mesh_;
    bool fileTried = false;
};

template <>
struct EnumNames<MeshRenderer::Primitive> {
    static constexpr const char* names[] = {"None", "Cube", "Sphere", "Capsule", "Plane", "Quad"};
};

}  // namespace engine
