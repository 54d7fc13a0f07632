/*
 * Keeps an object's components in one owning list, transform included, and finds them by type with
 * dynamic_cast, on the object itself, down through its children or up through its parents. The
 * tree is held by the transforms, so the searches step from transform to owner and back. SetActive
 * and AddComponent hand over to the current World, which must exist when they are called. World.h
 * is included after the class because the template bodies below need both types complete.
 */
#pragma once
// A scene object: name, active flag, physics layer, a transform and components.
// The scene owns it; everything else holds a Handle.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
public:
    ~GameObject() override;

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    int Layer() const { return layer; }
    // Clamped to 0..31: -1 becomes 0 and 40 becomes 31.
    void SetLayer(int value) { layer = value < 0 ? 0 : (value > 31 ? 31 : value); }

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool value);

    Transform& GetTransform() { return *transform; }
    const Transform& GetTransform() const { return *transform; }
    Scene* GetScene() const { return scene; }

    // T may be a base class or an interface; the first match in list order wins, and null means
    // none.
    template <typename T>
    T* GetComponent() const {
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // Appends to out without clearing it, which the recursive search below relies on to gather a
    // whole tree.
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;

    // Adds a component of type T (registered or not); Awake and OnEnable run at once.
    template <typename T>
    T* AddComponent();

    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
    // Grows whenever a component is added or removed: lets a system keep what it looked up on
    // the object until the object's make-up changes.
    uint32_t ComponentsVersion() const { return componentsVersion; }

private:
    friend class World;
    friend class Transform;
    GameObject() = default;

    std::string name;
    int layer = 0;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    Scene* scene = nullptr;
    Transform* transform = nullptr;  // always components[0]
    std::vector<std::unique_ptr<Component>> components;
    uint32_t componentsVersion = 0;
};

}  // namespace engine

#include "engine/core/World.h"

namespace engine {

template <typename T>
T* GameObject::AddComponent() {
    auto owned = std::make_unique<T>();
    // Taken before the move below empties owned; the caller gets a pointer it must not delete.
    T* raw = owned.get();
    World::Current()->AttachComponent(*this, std::move(owned), Component::CallbacksOf<T>(), nullptr, true);
    return raw;
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    // An inactive object ends the search for its whole branch, not just for itself.
    if (!includeInactive && !activeInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    // Depth first: a match on a grandchild under child 0 is found before one on child 1.
    for (int i = 0; i < transform->ChildCount(); ++i)
        if (T* t = transform->GetChild(i)->Owner().template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <typename T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy) return;
    GetComponents<T>(out);
    for (int i = 0; i < transform->ChildCount(); ++i)
        transform->GetChild(i)->Owner().template GetComponentsInChildren<T>(out, includeInactive);
}

template <typename T>
T* GameObject::GetComponentInParent() const {
    // Starts at the object itself and ignores active flags.
    for (const Transform* t = transform; t; t = t->Parent())
        if (T* c = t->Owner().template GetComponent<T>()) return c;
    return nullptr;
}

template <typename T>
T* Component::GetComponent() const {
    return owner->template GetComponent<T>();
}

}  // namespace engine
