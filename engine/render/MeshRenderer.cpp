/*
 * Resolves which mesh a renderer draws and keeps the list of live renderers. The first request
 * that needs a file loads it, and later ones reuse the held mesh. Awake adds a renderer to the
 * shared list and OnDestroy takes it out, so the raw pointers in All are good only between those
 * two calls.
 */
#include "engine/render/MeshRenderer.h"

#include <map>

#include "engine/core/LiveInstances.h"
#include "engine/core/Log.h"
#include "engine/core/Assets.h"

namespace engine {

std::shared_ptr<const Mesh> MeshRenderer::SharedModel(const std::string& file, std::string& error) {
    // Every door and chair of a kind is one model: read once, held by its renderers.
    static std::map<std::string, std::weak_ptr<const Mesh>> models;
    // A new path gets an empty entry here, and lock() gives null for it just as for a mesh whose
    // last holder has gone, so both load. A failed load leaves that entry empty and the next
    // caller tries again.
    if (auto held = models[file].lock()) return held;
    auto mesh = Mesh::LoadGlb(file, error);
    if (mesh) models[file] = mesh;
    return mesh;
}

std::shared_ptr<const Mesh> MeshRenderer::GetMesh() {
    // Once a file's mesh is held, later changes to Model or MeshFile are not looked at.
    if (mesh_) return mesh_;
    if ((!Model.Empty() || !MeshFile.Empty()) && !fileTried) {
        fileTried = true;  // a broken file is reported once, then the primitive stands in
        std::string error;
        mesh_ = Model.Empty() ? Mesh::Load(Assets::File(MeshFile), error) : SharedModel(Assets::File(Model), error);
        if (mesh_) return mesh_;
        Log::Error("MeshRenderer on '" + Name() + "': " + error);
    }
    // The primitive is not stored in mesh_, so a change of Shape shows on the next call.
    switch (Shape) {
        case Primitive::Cube: return Mesh::Cube();
        case Primitive::Sphere: return Mesh::Sphere();
        case Primitive::Capsule: return Mesh::Capsule();
        case Primitive::Plane: return Mesh::Plane();
        case Primitive::Quad: return Mesh::Quad();
        default: return nullptr;
    }
}

const std::vector<MeshRenderer*>& MeshRenderer::All() { return LiveInstances<MeshRenderer>(); }
void MeshRenderer::Awake() { LiveInstances<MeshRenderer>().push_back(this); }
void MeshRenderer::OnDestroy() { std::erase(LiveInstances<MeshRenderer>(), this); }

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
    t.Field("Shape", &MeshRenderer::Shape);
    t.Field("MeshFile", &MeshRenderer::MeshFile);
    t.Field("Model", &MeshRenderer::Model);
    t.Field("Color", &MeshRenderer::Color);
    t.Field("Texture", &MeshRenderer::Texture);
    t.Field("TextureScale", &MeshRenderer::TextureScale).Range(0, 1000);
    t.Field("NormalMap", &MeshRenderer::NormalMap);
    t.Field("Roughness", &MeshRenderer::Roughness).Range(0, 1);
    t.Field("Decal", &MeshRenderer::Decal);
    t.Field("Emission", &MeshRenderer::Emission);
    t.Field("CastShadows", &MeshRenderer::CastShadows);
    t.Method("SetEnabled", &MeshRenderer::SetEnabled);
}

GRUTH_COMPONENT(MeshRenderer);

}  // namespace engine
