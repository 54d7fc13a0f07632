/*
 * Turns a skinned model and the transforms below its object into one matrix per joint. The model
 * comes from the asset path on first use or from SetModel, and JointMatrices then looks the joints
 * up by path once and keeps handles to them. Later calls just read where those joints stand. Live
 * instances register themselves in a shared list that All returns.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Assets.h"
#include "engine/core/LiveInstances.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

std::shared_ptr<const SkinnedModel> SkinnedMeshRenderer::GetModel() {
    if (model || modelTried || Model.Empty()) return model;
    // Set before loading, so a failed file is not read and reported again on each call.
    modelTried = true;
    std::string error;
    model = SkinnedModel::Load(Assets::File(Model), error);
    if (!model) Log::Error("SkinnedMeshRenderer on '" + Name() + "': " + error);
    return model;
}

void SkinnedMeshRenderer::SetModel(std::shared_ptr<const SkinnedModel> m) {
    model = std::move(m);
    // Keeps GetModel from loading the asset path over this model, even when it is null. Clearing
    // both bind flags makes the next JointMatrices look up the new model's joints.
    modelTried = true;
    bound = bindFailed = false;
}

bool SkinnedMeshRenderer::JointMatrices(std::vector<glm::mat4>& out) {
    auto m = GetModel();
    if (!m || bindFailed) return false;
    if (!bound) {
        // An earlier lookup that failed may have left the first few joints here.
        joints.clear();
        for (const std::string& path : m->jointPaths) {
            Transform* t = GetTransform().Find(path);
            if (!t) {
                Log::Error("SkinnedMeshRenderer on '" + Name() + "': no joint '" + path + "' under it");
                bindFailed = true;
                return false;
            }
            joints.emplace_back(t);
        }
        bound = true;
    }
    // From here on a false return can leave the list partly filled, so callers must not use it
    // then.
    out.resize(joints.size());
    float w[16];
    for (size_t i = 0; i < joints.size(); ++i) {
        Transform* t = joints[i].Get();
        if (!t) return false;  // destroyed under us
        t->LocalToWorld(w);
        // The rest pose's joint frames are translations only (the joints rest unrotated).
        const Vector3& r = m->jointRest[i];
        // Takes the vertex into the joint's frame, then out to where the joint stands now. With a
        // rest at y 1 and an unrotated joint now at y 1.5, a vertex at y 1.2 goes to 0.2 and then
        // to 1.7.
        out[i] = glm::make_mat4(w) * glm::mat4(glm::vec4(1, 0, 0, 0), glm::vec4(0, 1, 0, 0), glm::vec4(0, 0, 1, 0), glm::vec4(-r.x, -r.y, -r.z, 1));
    }
    return true;
}

const std::vector<SkinnedMeshRenderer*>& SkinnedMeshRenderer::All() { return LiveInstances<SkinnedMeshRenderer>(); }
// Disabled renderers stay listed until destroyed, so users of All have to test for that
// themselves.
void SkinnedMeshRenderer::Awake() { LiveInstances<SkinnedMeshRenderer>().push_back(this); }
void SkinnedMeshRenderer::OnDestroy() { std::erase(LiveInstances<SkinnedMeshRenderer>(), this); }

void SkinnedMeshRenderer::Reflect(TypeBuilder<SkinnedMeshRenderer>& t) {
    t.Field("Model", &SkinnedMeshRenderer::Model);
    t.Field("Texture", &SkinnedMeshRenderer::Texture);
    t.Field("NormalMap", &SkinnedMeshRenderer::NormalMap);
    t.Field("CastShadows", &SkinnedMeshRenderer::CastShadows);
    t.Method("SetEnabled", &SkinnedMeshRenderer::SetEnabled);
}

GRUTH_COMPONENT(SkinnedMeshRenderer);

}  // namespace engine
