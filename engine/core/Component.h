#pragma once
// A behaviour attached to a scene object. The engine calls the virtual
// callbacks below in the frame order that engine/core/Engine.h lists (and
// docs/architecture.md explains); a callback a class does not override costs
// nothing per frame.
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Routine;
class World;
struct ComponentTypeInfo;

using RoutineId = uint64_t;

enum ComponentCallback : uint32_t {
    CbAwake = 1u << 0,
    CbOnEnable = 1u << 1,
    CbStart = 1u << 2,
    CbFixedUpdate = 1u << 3,
    CbUpdate = 1u << 4,
    CbLateUpdate = 1u << 5,
    CbTrigger = 1u << 6,
    CbOnDisable = 1u << 7,
    CbOnDestroy = 1u << 8,
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& Owner() const { return *owner; }
    Transform& GetTransform() const;
    const std::string& Name() const;

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    template <typename T>
    T* GetComponent() const;

    // Calls `fn` after `seconds` of game time, unless this component is gone by then.
    void Invoke(std::function<void()> fn, float seconds);
    template <typename T>
    void Invoke(void (T::*method)(), float seconds) {
        T* self = static_cast<T*>(this);
        Invoke([self, method] { (self->*method)(); }, seconds);
    }
    void CancelInvoke();
    bool IsInvoking() const;

    // Starts a routine owned by this component; its first step runs inside this call.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    const ComponentTypeInfo* TypeInfo() const { return typeInfo; }
    uint32_t Callbacks() const { return callbacks; }

    // --- callbacks, in the order the frame calls them ---
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Which callbacks T overrides, worked out at compile time.
    template <typename T>
    static constexpr uint32_t CallbacksOf();

private:
    friend class World;
    friend class GameObject;
    GameObject* owner = nullptr;
    const ComponentTypeInfo* typeInfo = nullptr;
    uint32_t callbacks = 0;
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool enabledCalled = false;  // OnEnable ran and OnDisable has not yet
};

template <typename T>
constexpr uint32_t Component::CallbacksOf() {
    uint32_t m = 0;
    if (!std::is_same_v<decltype(&T::Awake), void (Component::*)()>) m |= CbAwake;
    if (!std::is_same_v<decltype(&T::OnEnable), void (Component::*)()>) m |= CbOnEnable;
    if (!std::is_same_v<decltype(&T::Start), void (Component::*)()>) m |= CbStart;
    if (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= CbFixedUpdate;
    if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= CbUpdate;
    if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= CbLateUpdate;
    if (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>) m |= CbTrigger;
    if (!std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>) m |= CbTrigger;
    if (!std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>) m |= CbTrigger;
    if (!std::is_same_v<decltype(&T::OnDisable), void (Component::*)()>) m |= CbOnDisable;
    if (!std::is_same_v<decltype(&T::OnDestroy), void (Component::*)()>) m |= CbOnDestroy;
    return m;
}

}  // namespace engine
