#pragma once
// Owns every scene and object, keeps the per-callback lists in creation order
// and runs the phases of the frame that belong to objects and components.
// The Engine drives it; game code uses the free functions at the bottom.
// Delayed calls and routines live in its Scheduler (engine/core/Scheduler.h).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Quaternion.h"

namespace engine {

class GameObject;
class Transform;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();

    // --- objects ---
    // A new object in `scene` (the active scene when null), under `parent` if given.
    // Its components are not woken; use BringUp for that. Loaders use this.
    GameObject* CreateRaw(std::string name, Scene* scene, Transform* parent);
    // A new empty object at run time, woken at once.
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    void AttachComponent(GameObject& go, std::unique_ptr<Component> c, uint32_t callbacks,
                         const ComponentTypeInfo* info, bool wakeNow);
    // Awake on every component of `objects` (active or not), then OnEnable on
    // those enabled on active objects, both in the given order.
    void BringUp(const std::vector<GameObject*>& objects);
    // Destroyed at the end of the frame; children and components go with an object.
    void Destroy(Object* target);
    // Destroyed once `seconds` of game time have passed (at the end of that frame).
    void Destroy(Object* target, float seconds);
    // Clone of `original` and its children under `parent`; references inside
    // the cloned tree point at the clones. Defined with the scene files.
    GameObject* Instantiate(GameObject& original, Transform* parent = nullptr);
    GameObject* Instantiate(GameObject& original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
    // Moves a root object (and its children) to the scene that survives loads.
    void MarkPersistent(GameObject& go);
    GameObject* Find(std::string_view name) const;

    // --- building objects off to the side (scene files and clones) ---
    // Nothing built this way is known to the frame until Adopt; dropping it frees it quietly.
    std::unique_ptr<GameObject> NewDetached(std::string name);
    void AddDetached(GameObject& go, std::unique_ptr<Component> c, const ComponentTypeInfo* info);
    void ParentDetached(GameObject& child, GameObject& parent);
    // Hands detached objects (parents before children) to `scene`, registers their
    // components and hangs the top ones under `parent`. Nothing is woken yet.
    std::vector<GameObject*> Adopt(Scene& scene, std::vector<std::unique_ptr<GameObject>> objects,
                                   Transform* parent = nullptr);

    void SetActive(GameObject& go, bool value);
    void SetEnabled(Component& c, bool value);
    void Reparent(Transform& child, Transform* newParent);

    // --- scenes ---
    Scene* ActiveScene() const { return activeScene; }
    void SetActiveScene(Scene* s) { activeScene = s; }
    Scene& PersistentScene() { return *persistent; }
    // Every open scene, the persistent one first.
    std::vector<Scene*> OpenScenes() const;
    Scene* FindScene(std::string_view name) const;
    Scene* AddScene(std::string name, std::string path);
    // OnDisable and OnDestroy for everything in the scene, then frees it all.
    void RemoveScene(Scene& scene);
    // The two halves of RemoveScene, for the scene manager's unload notice in between.
    void UnloadObjects(Scene& scene);
    void CloseScene(Scene& scene);

    // --- delayed work ---
    void AddInvoke(Component& owner, std::function<void()> fn, float seconds);
    void CancelInvokes(const Component& owner);
    bool HasInvokes(const Component& owner) const;
    RoutineId StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutines(const Component& owner);
    size_t RoutineCount() const;

    // --- frame phases (the Engine calls these in order) ---
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunInvokesAndRoutines();
    void RunLateUpdate();
    void RunEndOfFrameRoutines();
    void FlushDestroyed();
    // Quitting: OnDisable and OnDestroy for everything, then frees it.
    void DestroyAll();

    unsigned long Frame() const;

private:
    friend void detail::SuspendFor(Routine::promise_type& p, WaitKind kind, double seconds);
    GameObject* CloneWithPose(GameObject& original, Transform* parent, const Vector3* position,
                              const Quaternion* rotation);
    static bool Runs(const Component* c);
    void Wake(Component& c);
    void Enable(Component& c);
    void Disable(Component& c);
    void PropagateActive(GameObject& go, bool parentActive);
    void Register(Component& c);
    void MarkDestroying(GameObject& go);
    void Finalize(GameObject& go);
    void Finalize(Component& c);
    void Sweep();
    void MoveToScene(GameObject& go, Scene& scene);

    std::unique_ptr<Scene> persistentOwned;
    Scene* persistent = nullptr;
    std::vector<std::unique_ptr<Scene>> scenes;
    Scene* activeScene = nullptr;
    int nextSceneHandle = 1;

    // Creation-ordered lists of components that override each callback.
    // The start list holds only components that have not started yet.
    std::vector<Component*> startList, fixedList, updateList, lateList;
    std::vector<Handle<Object>> destroyQueue, destroyScratch;
    size_t finalizedCount = 0;
    struct TimedDestroy {
        Handle<Object> target;
        double due;
    };
    std::vector<TimedDestroy> timedDestroys;
    Scheduler scheduler;  // delayed calls and routines
};

// --- what game code calls ---
inline void Destroy(Object* target) { World::Current()->Destroy(target); }
inline void Destroy(Object* target, float seconds) { World::Current()->Destroy(target, seconds); }
inline GameObject* Instantiate(GameObject& original, Transform* parent = nullptr) {
    return World::Current()->Instantiate(original, parent);
}
inline void DontDestroyOnLoad(GameObject& go) { World::Current()->MarkPersistent(go); }

}  // namespace engine
