// Cloning an object tree: objects, transforms and reflected component fields
// are copied; references into the original tree are re-pointed at the clones.
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace engine {
namespace {

// The state of one clone call: objects owns the clones until Adopt takes them, map leads from each
// copied object, transform and component to its clone, and withFields lists the components whose
// references may need re-pointing.
struct CloneState {
    World& world;
    std::unordered_map<const Object*, Object*> map;
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<std::pair<Component*, const ComponentTypeInfo*>> withFields;
};

void CloneTree(CloneState& s, const GameObject& original, GameObject* parentClone) {
    std::unique_ptr<GameObject> owned = s.world.NewDetached(original.Name());
    GameObject& go = *owned;
    go.SetLayer(original.Layer());
    // Copies the object's own flag, so one that is off only through its parent gives a clone that
    // is itself on.
    if (!original.ActiveSelf()) go.SetActive(false);
    const Transform& from = original.GetTransform();
    Transform& to = go.GetTransform();
    to.SetLocalPosition(from.LocalPosition());
    to.SetLocalRotation(from.LocalRotation());
    to.SetLocalScale(from.LocalScale());
    if (parentClone) s.world.ParentDetached(go, *parentClone);
    s.map[&original] = &go;
    s.map[&from] = &to;
    for (auto& c : original.Components()) {
        // The clone already has its transform, with the pose copied above.
        if (c.get() == &from) continue;
        const ComponentTypeInfo* info = c->TypeInfo();
        const Component& component = *c;  // named first: typeid of a call's result reads as a side effect
        if (!info) info = TypeRegistry::Find(typeid(component));
        if (!info) {
            Log::Error("Instantiate: component of '" + original.Name() + "' is not registered and was left out");
            // Nothing enters the map for this component, so references to it keep pointing at the
            // original.
            continue;
        }
        std::unique_ptr<Component> copy = info->create();
        Component* raw = copy.get();
        s.world.AddDetached(go, std::move(copy), info);
        if (!c->Enabled()) raw->SetEnabled(false);
        // References copied here still point into the original tree until CloneWithPose remaps
        // them.
        for (const FieldInfo& f : info->fields) f.copy(raw, c.get());
        s.map[c.get()] = raw;
        s.withFields.emplace_back(raw, info);
    }
    // Pushed before the children are visited, so the root is at the front and parents precede
    // children. Moving the pointer leaves go valid.
    s.objects.push_back(std::move(owned));
    const Transform& t = original.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) CloneTree(s, t.GetChild(i)->Owner(), &go);
}

}  // namespace

GameObject* World::Instantiate(GameObject& original, Transform* parent) {
    return CloneWithPose(original, parent, nullptr, nullptr);
}

GameObject* World::CloneWithPose(GameObject& original, Transform* parent, const Vector3* position,
                                 const Quaternion* rotation) {
    CloneState s{*this, {}, {}, {}};
    CloneTree(s, original, nullptr);
    // A target outside the cloned tree is not in the map and is returned unchanged.
    RemapFn remap = [&s](Object* o) -> Object* {
        auto it = s.map.find(o);
        return it == s.map.end() ? o : it->second;
    };
    // Runs after the whole tree is cloned, since a field on the root may refer to a child cloned
    // later, and before BringUp, so Awake finds the new references.
    for (auto& [c, info] : s.withFields)
        for (const FieldInfo& f : info->fields)
            if (f.remap) f.remap(c, remap);
    GameObject* root = s.objects.front().get();
    // A parent's scene wins, then the active scene, then the persistent one.
    Scene* scene = parent ? parent->Owner().GetScene() : (activeScene ? activeScene : persistent);
    std::vector<GameObject*> adopted = Adopt(*scene, std::move(s.objects), parent);
    // The pose is in place before Awake sees the clone.
    if (position) root->GetTransform().SetPosition(*position);
    if (rotation) root->GetTransform().SetRotation(*rotation);
    BringUp(adopted);
    return root;
}

GameObject* World::Instantiate(GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
    return CloneWithPose(original, parent, &position, &rotation);
}

}  // namespace engine
