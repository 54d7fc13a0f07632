/*
 * Keeps scenes and objects and decides when component callbacks run. A component enters through
 * Register, which puts it in the lists its callback bits call for; BringUp or AttachComponent
 * wakes and enables it, and RunStarts must mark it started before the update passes call it.
 * Destroy only flags and queues; FlushDestroyed later finalizes what was queued, and Sweep frees
 * it. Flags on the component, such as awoken and enabledCalled, keep callbacks from repeating out
 * of turn. Objects are owned by their scene's flat list, while the parent and child links between
 * Transforms are plain pointers.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
World* current = nullptr;
}

World::World() {
    // The persistent scene takes handle 0; AddScene counts up from 1.
    persistentOwned = std::make_unique<Scene>("DontDestroyOnLoad", "", 0);
    persistent = persistentOwned.get();
    persistent->loaded = true;
    current = this;
}

World::~World() {
    // Teardown comes before current is cleared, because OnDestroy callbacks may use the free
    // functions, which go through Current().
    DestroyAll();
    if (current == this) current = nullptr;
}

World* World::Current() { return current; }
unsigned long World::Frame() const { return Time::FrameCount(); }

// ---------------------------------------------------------------- objects

GameObject* World::CreateRaw(std::string name, Scene* scene, Transform* parent) {
    // A missing scene is taken from the parent first, then the active scene, then the persistent
    // one, so a child lands beside its parent.
    if (!scene) scene = parent ? parent->Owner().scene : (activeScene ? activeScene : persistent);
    auto owned = std::unique_ptr<GameObject>(new GameObject());
    GameObject* go = owned.get();
    go->name = std::move(name);
    go->scene = scene;
    auto t = std::make_unique<Transform>();
    go->transform = t.get();
    // The Transform is the first component and has no callback bits, so Register marks it started
    // at once.
    AttachComponent(*go, std::move(t), 0, nullptr, false);
    scene->objects.push_back(std::move(owned));
    if (parent) {
        go->transform->parent = parent;
        parent->children.push_back(go->transform);
        // Under an inactive parent the new object starts inactive, so BringUp wakes its components
        // but does not enable them.
        go->activeInHierarchy = parent->Owner().activeInHierarchy;
    }
    return go;
}

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
    GameObject* go = CreateRaw(std::move(name), nullptr, parent);
    BringUp({go});
    return go;
}

void World::AttachComponent(GameObject& go, std::unique_ptr<Component> c, uint32_t callbacks,
                            const ComponentTypeInfo* info, bool wakeNow) {
    Component& ref = *c;
    ref.owner = &go;
    ref.callbacks = callbacks;
    if (info) ref.typeInfo = info;
    go.components.push_back(std::move(c));
    ++go.componentsVersion;
    Register(ref);
    if (wakeNow) {
        Wake(ref);
        // Tested after Awake, which may have disabled or destroyed the component or deactivated
        // its object.
        if (ref.enabled && go.activeInHierarchy && !ref.destroying) Enable(ref);
    }
}

void World::Register(Component& c) {
    uint32_t cb = c.callbacks;
    // A component with only CbUpdate also goes on the start list: Runs demands started, so its
    // first Update waits until RunStarts has passed over it.
    if (cb & (CbStart | CbUpdate | CbFixedUpdate | CbLateUpdate)) startList.push_back(&c);
    else c.started = true;  // nothing can tell when it started
    if (cb & CbFixedUpdate) fixedList.push_back(&c);
    if (cb & CbUpdate) updateList.push_back(&c);
    if (cb & CbLateUpdate) lateList.push_back(&c);
}

void World::BringUp(const std::vector<GameObject*>& objects) {
    // A full pass of Awake comes first, so an OnEnable below finds the whole batch awake. The
    // inner loops go by index because a callback may add components.
    for (GameObject* go : objects)
        for (size_t i = 0; i < go->components.size(); ++i) Wake(*go->components[i]);
    for (GameObject* go : objects) {
        if (!go->activeInHierarchy || go->destroying) continue;
        for (size_t i = 0; i < go->components.size(); ++i) {
            Component& c = *go->components[i];
            // An earlier OnEnable may have switched this object off, hence the second look at
            // activeInHierarchy.
            if (c.enabled && !c.destroying && go->activeInHierarchy) Enable(c);
        }
    }
}

void World::Wake(Component& c) {
    if (c.awoken) return;
    // Set before the call, so a nested Wake from inside Awake does nothing.
    c.awoken = true;
    if (c.callbacks & CbAwake) c.Awake();
}

void World::Enable(Component& c) {
    if (c.enabledCalled) return;
    c.enabledCalled = true;
    if (c.callbacks & CbOnEnable) c.OnEnable();
}

void World::Disable(Component& c) {
    // Without an earlier Enable there is nothing to undo, so a component that was never enabled
    // gets no OnDisable.
    if (!c.enabledCalled) return;
    c.enabledCalled = false;
    if (c.callbacks & CbOnDisable) c.OnDisable();
}

void World::SetActive(GameObject& go, bool value) {
    if (go.activeSelf == value) return;
    go.activeSelf = value;
    Transform* parent = go.transform->parent;
    // A root counts as having an active parent. Under an inactive parent only activeSelf changes
    // and no callback runs.
    PropagateActive(go, parent ? parent->Owner().activeInHierarchy : true);
}

void World::PropagateActive(GameObject& go, bool parentActive) {
    bool now = parentActive && go.activeSelf;
    // An unchanged state ends the walk, since the children's state derives from it.
    if (now == go.activeInHierarchy) return;
    go.activeInHierarchy = now;
    for (size_t i = 0; i < go.components.size(); ++i) {
        Component& c = *go.components[i];
        if (c.destroying) continue;
        if (now) {
            if (c.enabled && go.activeInHierarchy) Enable(c);
        } else {
            Disable(c);
            // Routines stop when the object goes inactive; SetEnabled(false) alone does not stop
            // them.
            StopRoutines(c);
        }
    }
    // A callback above may have changed the hierarchy; walk what is there now.
    for (size_t i = 0; i < go.transform->children.size(); ++i)
        PropagateActive(go.transform->children[i]->Owner(), go.activeInHierarchy);
}

void World::SetEnabled(Component& c, bool value) {
    if (c.enabled == value || &c == c.owner->transform) return;
    c.enabled = value;
    // On an inactive object only the flag changes; PropagateActive reads it when the object
    // becomes active.
    if (!c.owner->activeInHierarchy || c.destroying) return;
    if (value) Enable(c);
    else Disable(c);
}

void World::Reparent(Transform& child, Transform* newParent) {
    // Unlinking first keeps the child from being listed twice, even when the new parent is the old
    // one.
    if (Transform* old = child.parent) std::erase(old->children, &child);
    child.parent = newParent;
    GameObject& go = child.Owner();
    if (newParent) {
        newParent->children.push_back(&child);
        // Ownership follows the parent, so the child and all below it change scenes. With a null
        // parent the object stays in its scene as a root.
        if (newParent->Owner().scene != go.scene) MoveToScene(go, *newParent->Owner().scene);
    }
    PropagateActive(go, newParent ? newParent->Owner().activeInHierarchy : true);
}

void World::MoveToScene(GameObject& go, Scene& target) {
    Scene* from = go.scene;
    if (from != &target) {
        auto it = std::find_if(from->objects.begin(), from->objects.end(),
                               [&](const std::unique_ptr<GameObject>& o) { return o.get() == &go; });
        if (it != from->objects.end()) {
            // Only the owning pointer moves; the object keeps its address, so pointers to it and
            // its components stay good. The emptied slot is erased next.
            target.objects.push_back(std::move(*it));
            from->objects.erase(it);
        }
        go.scene = &target;
    }
    // Children have entries of their own in the scene lists, so each must be moved as well.
    for (Transform* c : go.transform->children) MoveToScene(c->Owner(), target);
}

void World::MarkPersistent(GameObject& go) {
    // Starting from the root means that marking a child carries its whole tree across.
    Transform& root = *go.transform->Root();
    MoveToScene(root.Owner(), *persistent);
}

GameObject* World::Find(std::string_view name) const {
    // The persistent scene is searched first and the first match wins. Inactive objects and those
    // awaiting destruction are passed over.
    for (Scene* s : OpenScenes())
        for (auto& o : s->objects)
            if (o->activeInHierarchy && !o->destroying && o->name == name) return o.get();
    return nullptr;
}

// ---------------------------------------------------------------- destruction

void World::Destroy(Object* target) {
    if (!target || target->destroying) return;
    if (auto* go = dynamic_cast<GameObject*>(target)) {
        MarkDestroying(*go);
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        if (c == c->owner->transform) {
            Log::Error("Destroying a Transform is not allowed; destroy its object instead");
            return;
        }
        // From here on Runs rejects the component, but OnDisable and OnDestroy wait for
        // FlushDestroyed.
        c->destroying = true;
    }
    destroyQueue.emplace_back(target);
}

void World::Destroy(Object* target, float seconds) {
    if (!target || target->destroying) return;
    if (seconds <= 0) {
        Destroy(target);
        return;
    }
    // At game time 10 a delay of 2 is due at 12. The handle allows the object to be freed earlier
    // by another path; RunInvokesAndRoutines then drops the entry.
    timedDestroys.push_back({Handle<Object>(target), Time::GameTimeD() + seconds});
}

// Flags the whole tree at once, so the start and update passes skip it. Destroy queues only the
// top object, and Finalize walks down from there.
void World::MarkDestroying(GameObject& go) {
    go.destroying = true;
    for (auto& c : go.components) c->destroying = true;
    for (Transform* child : go.transform->children) MarkDestroying(child->Owner());
}

void World::Finalize(Component& c) {
    if (c.finalized) return;
    c.destroying = true;
    // OnDisable comes before OnDestroy, with routines and delayed calls dropped in between. A
    // component that was never woken gets no OnDestroy.
    Disable(c);
    StopRoutines(c);
    CancelInvokes(c);
    if (c.awoken && (c.callbacks & CbOnDestroy)) c.OnDestroy();
    c.finalized = true;
    ++finalizedCount;
}

void World::Finalize(GameObject& go) {
    if (go.finalized) return;
    // Repeated here because a scene unload arrives without Destroy, and children may have been
    // added since the first marking.
    MarkDestroying(go);
    go.finalized = true;
    ++finalizedCount;
    for (size_t i = 0; i < go.components.size(); ++i) Finalize(*go.components[i]);
    for (size_t i = 0; i < go.transform->children.size(); ++i) Finalize(go.transform->children[i]->Owner());
}

void World::FlushDestroyed() {
    // OnDestroy may destroy more; keep going until the queue stays empty.
    while (!destroyQueue.empty()) {
        // Callbacks append to destroyQueue, so the loop walks the swapped-out list; what an
        // OnDestroy adds is handled in the next round.
        destroyScratch.swap(destroyQueue);
        for (Handle<Object>& h : destroyScratch) {
            Object* o = h.Get();
            // An empty handle means the object was freed after it was queued, for example with its
            // scene.
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) Finalize(*go);
            else Finalize(*static_cast<Component*>(o));
        }
        destroyScratch.clear();
    }
    Sweep();
}

// Frees everything finalized: first out of every list, then the memory.
void World::Sweep() {
    // The count covers objects and components finalized since the last sweep; at zero the walk
    // over every list is spared.
    if (finalizedCount == 0) return;
    auto gone = [](Component* c) { return c->finalized; };
    std::erase_if(startList, gone);
    std::erase_if(fixedList, gone);
    std::erase_if(updateList, gone);
    std::erase_if(lateList, gone);
    scheduler.ForgetOwners([](const Component& c) { return c.finalized; });

    std::vector<Scene*> all = OpenScenes();
    for (Scene* s : all) {
        for (auto& o : s->objects) {
            GameObject& go = *o;
            if (go.finalized) {
                Transform* p = go.transform->parent;
                // Links are cut while all objects are still in memory, because this reads the
                // parent. A finalized parent goes away too, so its list can be left alone.
                if (p && !p->Owner().finalized) std::erase(p->children, go.transform);
            } else {
                if (std::erase_if(go.components, [](const std::unique_ptr<Component>& c) { return c->finalized; }) > 0)
                    ++go.componentsVersion;
            }
        }
    }
    for (Scene* s : all)
        std::erase_if(s->objects, [](const std::unique_ptr<GameObject>& o) { return o->finalized; });
    finalizedCount = 0;
}

void World::RemoveScene(Scene& scene) {
    UnloadObjects(scene);
    CloseScene(scene);
}

void World::UnloadObjects(Scene& scene) {
    // Only roots are finalized directly, and Finalize takes their children along. Rereading the
    // size also reaches objects that an OnDestroy adds to this scene.
    for (size_t i = 0; i < scene.objects.size(); ++i)
        if (!scene.objects[i]->transform->parent) Finalize(*scene.objects[i]);
    Sweep();
    scene.loaded = false;
}

void World::CloseScene(Scene& scene) {
    if (&scene == persistent) return;
    // Read before the erase frees the scene. If it was active, the first scene still open takes
    // over, or none.
    bool wasActive = activeScene == &scene;
    std::erase_if(scenes, [&](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
    if (wasActive) activeScene = scenes.empty() ? nullptr : scenes.front().get();
}

void World::DestroyAll() {
    for (Scene* s : OpenScenes())
        for (auto& o : s->objects)
            if (!o->transform->parent) Finalize(*o);
    Sweep();
    destroyQueue.clear();
    timedDestroys.clear();
    scenes.clear();
    activeScene = nullptr;
}

// ---------------------------------------------------------------- scenes

std::vector<Scene*> World::OpenScenes() const {
    std::vector<Scene*> out;
    out.push_back(persistent);
    for (auto& s : scenes) out.push_back(s.get());
    return out;
}

Scene* World::FindScene(std::string_view name) const {
    for (auto& s : scenes)
        if (s->name == name) return s.get();
    return nullptr;
}

Scene* World::AddScene(std::string name, std::string path) {
    scenes.push_back(std::make_unique<Scene>(std::move(name), std::move(path), nextSceneHandle++));
    Scene* s = scenes.back().get();
    s->loaded = true;
    // Later scenes do not become active by themselves; that takes SetActiveScene or the closing of
    // the active one.
    if (!activeScene) activeScene = s;
    return s;
}

// ---------------------------------------------------------------- per-frame callbacks

void World::RunStarts() {
    // Components may be created by a Start; they start in this pass too.
    for (size_t i = 0; i < startList.size(); ++i) {
        Component* c = startList[i];
        // Disabled or inactive components stay on the list and start in a later pass, once they
        // qualify.
        if (c->started || c->destroying || !c->enabled || !c->owner->activeInHierarchy) continue;
        c->started = true;
        if (c->callbacks & CbStart) c->Start();
    }
    std::erase_if(startList, [](Component* c) { return c->started; });
}

bool World::Runs(const Component* c) {
    return c->started && c->enabled && !c->destroying && c->owner->activeInHierarchy;
}

void World::RunFixedUpdate() {
    // An index survives growth of the list when a callback adds components. A newcomer is not
    // started yet, so Runs skips it until RunStarts has handled it.
    for (size_t i = 0; i < fixedList.size(); ++i)
        if (Runs(fixedList[i])) fixedList[i]->FixedUpdate();
}

void World::RunUpdate() {
    for (size_t i = 0; i < updateList.size(); ++i)
        if (Runs(updateList[i])) updateList[i]->Update();
}

void World::RunLateUpdate() {
    for (size_t i = 0; i < lateList.size(); ++i)
        if (Runs(lateList[i])) lateList[i]->LateUpdate();
}

// ---------------------------------------------------------------- delayed work

void World::AddInvoke(Component& owner, std::function<void()> fn, float seconds) {
    scheduler.AddInvoke(owner, std::move(fn), seconds);
}
void World::CancelInvokes(const Component& owner) { scheduler.CancelInvokes(owner); }
bool World::HasInvokes(const Component& owner) const { return scheduler.HasInvokes(owner); }
RoutineId World::StartRoutine(Component& owner, Routine routine) { return scheduler.StartRoutine(owner, std::move(routine)); }
void World::StopRoutine(RoutineId id) { scheduler.StopRoutine(id); }
void World::StopRoutines(const Component& owner) { scheduler.StopRoutines(owner); }
size_t World::RoutineCount() const { return scheduler.RoutineCount(); }

void World::RunInvokesAndRoutines() {
    scheduler.RunDueInvokes();
    if (!timedDestroys.empty()) {
        double now = Time::GameTimeD();
        for (TimedDestroy& d : timedDestroys)
            if (d.due <= now)
                if (Object* o = d.target.Get()) Destroy(o);
        // Using the same now as the loop means no due entry is removed unhandled. Entries whose
        // object is already gone are dropped early.
        std::erase_if(timedDestroys, [now](const TimedDestroy& d) { return d.due <= now || !d.target; });
    }
    scheduler.RunRoutinePass(false);
}

void World::RunEndOfFrameRoutines() { scheduler.RunRoutinePass(true); }

}  // namespace engine

namespace engine {

// ---------------------------------------------------------------- detached building

std::unique_ptr<GameObject> World::NewDetached(std::string name) {
    auto go = std::unique_ptr<GameObject>(new GameObject());
    go->name = std::move(name);
    auto t = std::make_unique<Transform>();
    // Set by hand, since AttachComponent would also put the component on the frame lists.
    t->owner = go.get();
    go->transform = t.get();
    go->components.push_back(std::move(t));
    return go;
}

void World::AddDetached(GameObject& go, std::unique_ptr<Component> c, const ComponentTypeInfo* info) {
    c->owner = &go;
    c->typeInfo = info;
    // Adopt later passes these bits to Register, which picks the frame lists from them.
    if (info) c->callbacks = info->callbacks;
    go.components.push_back(std::move(c));
    ++go.componentsVersion;
}

void World::ParentDetached(GameObject& child, GameObject& parent) {
    child.transform->parent = parent.transform;
    parent.transform->children.push_back(child.transform);
}

std::vector<GameObject*> World::Adopt(Scene& scene, std::vector<std::unique_ptr<GameObject>> objects,
                                      Transform* parent) {
    std::vector<GameObject*> out;
    out.reserve(objects.size());
    for (auto& owned : objects) {
        GameObject* go = owned.get();
        go->scene = &scene;
        Transform* p = go->transform->parent;
        // Only objects without a parent are hung under the given one; links made by ParentDetached
        // stay.
        if (!p && parent) {
            go->transform->parent = parent;
            parent->children.push_back(go->transform);
            p = parent;
        }
        // Reads the parent's finished state, which is why parents must precede their children in
        // objects.
        go->activeInHierarchy = go->activeSelf && (p ? p->Owner().activeInHierarchy : true);
        for (auto& c : go->components) Register(*c);
        scene.objects.push_back(std::move(owned));
        out.push_back(go);
    }
    return out;
}

}  // namespace engine
