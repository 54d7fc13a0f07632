#pragma once
// Draws a skinned model (a .glb, see SkinnedModel) bent by the transforms of
// its joints: the object's descendants at the joints' paths ("Pelvis/Spine"),
// which rest unrotated where the model's joints stand and which an Animator
// moves. The skinning itself runs in the scene's vertex program; this only
// works out each joint's matrix once a frame.
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflection.h"
#include "engine/render/SkinnedModel.h"

namespace engine {

class Transform;

class SkinnedMeshRenderer : public Component {
public:
    AssetPath Model;
    // The picture the model's texture coordinates read (its colours multiply the
    // materials'), and its normal map; none: the materials' colours alone, flat.
    AssetPath Texture;
    AssetPath NormalMap;
    bool CastShadows = true;

    // The model, read on first use (null, reported once, when it cannot be).
    std::shared_ptr<const SkinnedModel> GetModel();
    void SetModel(std::shared_ptr<const SkinnedModel> model);
    // Each joint's matrix from the model's rest pose to the world as the
    // joints stand now, in the model's joint order. False (and nothing drawn)
    // when a joint is missing under the object; that is reported once.
    bool JointMatrices(std::vector<glm::mat4>& out);

    static const std::vector<SkinnedMeshRenderer*>& All();
    void Awake() override;
    void OnDestroy() override;
    static void Reflect(TypeBuilder<SkinnedMeshRenderer>& t);

private:
    std::shared_ptr<const SkinnedModel> model;
    bool modelTried = false, bound = false, bindFailed = false;
    std::vector<Handle<Transform>> joints;
};

}  // namespace engine
