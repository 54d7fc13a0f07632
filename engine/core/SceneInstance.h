#pragma once
// The one-of-each pattern for scene components (managers, the player, the
// loader): a component that others reach through `T::Instance()` derives from
// SceneInstance<T> and calls RegisterInstance() in its Awake. A later one
// replaces an earlier one; once the registered component is freed, Instance()
// reads null, so nobody can reach a destroyed manager.
//
//   class InteractionManager : public engine::Component,
//                              public engine::SceneInstance<InteractionManager> { ... };
//   void InteractionManager::Awake() { RegisterInstance(); }
#include "engine/core/Handle.h"

namespace engine {

template <typename T>
class SceneInstance {
public:
    static T* Instance() { return instance.Get(); }

protected:
    void RegisterInstance() { instance = static_cast<T*>(this); }

private:
    static inline Handle<T> instance;
};

}  // namespace engine
