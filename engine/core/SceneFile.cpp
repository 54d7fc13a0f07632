/*
 * Turns parsed scene JSON into detached objects, and live objects back into JSON. Loading makes
 * two passes: the first creates objects and components and gathers their ids, the second sets
 * component fields, when references in either direction can be found. Problems are collected
 * rather than ending the work, and a single one makes Builder::Take hand over nothing. Read goes
 * through ReadText and ReadJson, which runs a Builder to its end; a caller can also step a Builder
 * itself. Dumping starts at the roots of each open scene and recurses through the children.
 */
#include "engine/core/SceneFile.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "engine/core/Assets.h"
#include "engine/core/JsonText.h"
#include "engine/core/ReadAtMost.h"

namespace engine {
namespace {

// Resolves ids of the file being read.
class FileRefs final : public RefContext {
public:
    // Objects and components share this table. ClaimId fills it in the first pass and Resolve
    // reads it in the second; an id nobody claimed resolves to null.
    std::unordered_map<int64_t, Object*> ids;
    Object* Resolve(int64_t id) const override {
        auto it = ids.find(id);
        return it == ids.end() ? nullptr : it->second;
    }
    // Gives JSON null: this context only serves reading, where no id has to be written.
    Json IdOf(const Object*) const override { return nullptr; }
};

// Live objects are named by their handle slot, which is unique while they live.
class LiveRefs final : public RefContext {
public:
    Object* Resolve(int64_t) const override { return nullptr; }
    Json IdOf(const Object* target) const override {
        // A transform has no id of its own in a file: its object's id names it.
        if (auto* t = dynamic_cast<const Transform*>(target)) return t->Owner().SlotIndex();
        return target->SlotIndex();
    }
};

// A component waiting for the second pass. `fields` points into the document and is null if the
// file gave none; `where` is built early so that later messages can still name the object.
struct PendingComponent {
    Component* component;
    const ComponentTypeInfo* info;
    const Json* fields;
    std::string where;
};

// Walks the tree with an explicit stack of lists instead of recursion, which lets it stop after
// any object and go on in a later step.
class Reader {
public:
    Reader(const std::string& label_, World& world_, std::vector<std::string>& errors_)
        : label(label_), world(world_), errors(errors_) {}

    // The objects are read one at a time (Step), so that a long file can be built over several
    // frames; the order is the file's, depth first, parents before their children.
    void BeginObjects(const Json& list) { Enter(list, nullptr); }

    // Reads the next object of the tree; false once every object has been read.
    bool StepObject() {
        while (!open.empty() && open.back().next == open.back().list->size()) open.pop_back();
        // Lists read to their end were popped just above, so an empty stack means the whole tree
        // is done. With roots A (child B) and C the order is A, B, C: B's list is popped before C
        // is read.
        if (open.empty()) return false;
        OpenList& top = open.back();
        // The index moves on before the object is read, so a refused entry is not tried again.
        const Json& o = (*top.list)[top.next++];
        GameObject* parent = top.parent;
        // Roots have depth 1 and a child one more than its parent. A refused object comes back
        // null, and its children are then never entered.
        GameObject* go = ReadObject(o, parent, parent ? depthOf[parent] + 1 : 1);
        // `top` may move when the children's list is opened.
        if (go && o.contains("children")) Enter(o["children"], go);
        return true;
    }

    // Owns the objects in the order read. Growing the vector moves only the owning pointers, so
    // raw pointers held in the id table, `depthOf` and `open` stay good.
    std::vector<std::unique_ptr<GameObject>> built;

    // Far-out geometry is refused here rather than overflowing the navigation
    // bake or the physics world later. Parents come first in `objects`.
    void CheckExtent(const std::vector<std::unique_ptr<GameObject>>& objects) {
        for (const auto& go : objects) {
            const Transform& t = go->GetTransform();
            Vector3 p = t.Position(), s = t.LossyScale();
            bool far = false;
            // Written as a negated <= so that NaN counts as far too: every comparison with NaN is
            // false, and a plain > would let it pass.
            for (float c : {p.x, p.y, p.z, s.x, s.y, s.z}) far = far || !(std::fabs(c) <= kMaxCoordinate);
            if (far)
                Fail(label + ": object '" + go->Name() + "'",
                     "world position or scale beyond " + std::to_string(static_cast<int>(kMaxCoordinate)) +
                         " (the extent of a scene)");
        }
    }

    // Sets the fields of the next component read; false once every one has them. References
    // resolve only once every object exists, so this comes after the last StepObject.
    bool StepFields() {
        if (nextFields == pending.size()) return false;
        // Holding a reference into `pending` works because only the object pass adds to it, and
        // that pass is over.
        PendingComponent& p = pending[nextFields++];
        // A component without fields still uses up one step and keeps the values it was created
        // with.
        if (!p.fields) return true;
        if (!p.fields->is_object()) {
            Fail(p.where, "'fields' must be an object");
            return true;
        }
        for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
            const FieldInfo* f = p.info->FindField(it.key());
            if (!f) {
                Fail(p.where + ": field '" + it.key() + "'", "unknown field");
                // Goes on with the next field, so one load reports every bad field of the
                // component.
                continue;
            }
            std::string err = f->read(p.component, it.value(), *f, refs);
            if (!err.empty()) Fail(p.where + ": field '" + it.key() + "'", err);
        }
        return true;
    }

private:
    struct OpenList {
        const Json* list;
        size_t next;
        GameObject* parent;
    };

    // Opens a list for StepObject. If the value is not an array nothing is pushed, so a bad
    // top-level list ends the object pass at once; an empty array is pushed and popped again by
    // the next step.
    void Enter(const Json& list, GameObject* parent) {
        if (!list.is_array()) {
            Fail(parent ? Where(*parent) : label, "'children' must be a list of objects");
            return;
        }
        open.push_back({&list, 0, parent});
    }

    std::string Where(const GameObject& go) const { return label + ": object '" + go.Name() + "' (id " + idText + ")"; }

    void Fail(const std::string& where, const std::string& reason) { errors.push_back(where + ": " + reason); }

    bool ClaimId(const Json& id, Object* o, const std::string& where) {
        if (!id.is_number_integer()) {
            Fail(where, "'id' must be an integer");
            return false;
        }
        int64_t n = id.get<int64_t>();
        // emplace keeps the first claimant, so a component with id 1 in a file whose object
        // already has id 1 is reported and the object keeps the id.
        if (!refs.ids.emplace(n, o).second) {
            Fail(where, "duplicate id " + id.dump());
            return false;
        }
        return true;
    }

    // The object itself and its components; its children are read by the steps after it.
    GameObject* ReadObject(const Json& o, GameObject* parent, int depth) {
        if (!o.is_object()) {
            Fail(label, "an object must be a JSON object");
            return nullptr;
        }
        // With the limit at 32, an object at depth 32 is still read and one at 33 is refused along
        // with everything under it.
        if (depth > kMaxObjectDepth) {
            // Once: every deeper object would say the same.
            if (!tooDeep) Fail(Where(*parent), "children nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
            tooDeep = true;
            return nullptr;
        }
        // A name of the wrong type becomes empty here, so that the object can still be built; the
        // key loop below reports it.
        std::string name = o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>() : "";
        // dump works for any JSON type, so messages can show even a malformed id; "?" stands for a
        // missing one.
        idText = o.contains("id") ? o["id"].dump() : "?";
        std::unique_ptr<GameObject> owned = world.NewDetached(name);
        GameObject& go = *owned;
        std::string where = label + ": object '" + name + "' (id " + idText + ")";
        // `parent` is null for a root, which is left without one. The transform read below is set
        // as local values, so it is relative to this parent.
        if (parent) world.ParentDetached(go, *parent);
        depthOf[&go] = depth;
        built.push_back(std::move(owned));

        if (!o.contains("id")) Fail(where, "missing 'id'");
        else ClaimId(o["id"], &go, where);
        // Goes through the keys present instead of looking up the known ones, which is how a
        // misspelled key gets noticed.
        for (auto it = o.begin(); it != o.end(); ++it) {
            const std::string& k = it.key();
            const Json& v = it.value();
            if (k == "id" || k == "children" || k == "components") continue;
            if (k == "name") {
                if (!v.is_string()) Fail(where, "'name' must be a string");
            } else if (k == "layer") {
                if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 31)
                    Fail(where, "'layer' must be an integer from 0 to 31");
                else go.SetLayer(v.get<int>());
            } else if (k == "active") {
                if (!v.is_boolean()) Fail(where, "'active' must be a bool");
                else if (!v.get<bool>()) go.SetActive(false);
            } else if (k == "transform") {
                ReadTransform(v, go.GetTransform(), where);
            } else {
                Fail(where, "unknown key '" + k + "'");
            }
        }
        // Comes after the key loop, so name, layer and transform are dealt with before any
        // component is created, whatever the key order in the file.
        if (o.contains("components")) ReadComponents(o["components"], go, where);
        return &go;
    }

    // Keys left out keep the transform's present values. A value is set even if its Read failed,
    // which does no harm since the recorded error keeps the object from being handed over.
    void ReadTransform(const Json& t, Transform& tr, const std::string& where) {
        if (!t.is_object()) {
            Fail(where, "'transform' must be an object");
            return;
        }
        for (auto it = t.begin(); it != t.end(); ++it) {
            const std::string& k = it.key();
            std::string err;
            if (k == "position") {
                Vector3 p;
                err = FieldTraits<Vector3>::Read(p, it.value(), refs);
                tr.SetLocalPosition(p);
            } else if (k == "rotation") {
                Quaternion q;
                err = FieldTraits<Quaternion>::Read(q, it.value(), refs);
                tr.SetLocalRotation(q);
            } else if (k == "scale") {
                Vector3 s{1, 1, 1};
                err = FieldTraits<Vector3>::Read(s, it.value(), refs);
                tr.SetLocalScale(s);
            } else {
                err = "unknown key";
            }
            if (!err.empty()) Fail(where + ": transform '" + k + "'", err);
        }
    }

    void ReadComponents(const Json& list, GameObject& go, const std::string& where) {
        if (!list.is_array()) {
            Fail(where, "'components' must be a list");
            return;
        }
        for (const Json& c : list) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                Fail(where, "a component needs a 'type' string");
                // Skips only this component, so the rest of the list is still checked.
                continue;
            }
            std::string type = c["type"].get<std::string>();
            std::string cwhere = where + ": component '" + type + "'";
            const ComponentTypeInfo* info = TypeRegistry::Find(type);
            if (!info) {
                Fail(cwhere, "unknown component type");
                continue;
            }
            std::unique_ptr<Component> comp = info->create();
            // Ownership passes to AddDetached on the next line; the raw pointer is kept for the id
            // table and the field pass.
            Component* raw = comp.get();
            world.AddDetached(go, std::move(comp), info);
            bool keysOk = true;
            for (auto it = c.begin(); it != c.end(); ++it) {
                const std::string& k = it.key();
                if (k == "type" || k == "fields") continue;
                if (k == "id") ClaimId(it.value(), raw, cwhere);
                else if (k == "enabled") {
                    if (!it.value().is_boolean()) Fail(cwhere, "'enabled' must be a bool");
                    else if (!it.value().get<bool>()) raw->SetEnabled(false);
                } else {
                    Fail(cwhere, "unknown key '" + k + "'");
                    keysOk = false;
                }
            }
            (void)keysOk;
            // Fields are put off because they may refer to objects further down the file. The
            // stored pointer leads into the document, which must therefore outlive the reader.
            pending.push_back({raw, info, c.contains("fields") ? &c["fields"] : nullptr, cwhere});
        }
    }

    // `label` and `errors` are references to the Builder's members, so the Reader must not outlive
    // it.
    const std::string& label;
    World& world;
    std::vector<std::string>& errors;
    FileRefs refs;
    std::vector<OpenList> open;
    std::vector<PendingComponent> pending;
    size_t nextFields = 0;
    std::unordered_map<const GameObject*, int> depthOf;
    // Set at the first object beyond the depth limit and never cleared, so the file gets one such
    // message.
    bool tooDeep = false;
    std::string idText;
};

}  // namespace

// Keeps Reader, which is local to this source file, out of the header.
struct SceneFile::Builder::Parts {
    Parts(const std::string& label, World& world, std::vector<std::string>& errors) : reader(label, world, errors) {}
    Reader reader;
};

SceneFile::Builder::Builder(const Json& doc, std::string label_, World& world) : label(std::move(label_)) {
    if (!doc.is_object() || !doc.contains("objects")) {
        errors.push_back(label + ": a scene file is an object with an 'objects' list");
        // Goes straight to Done with `parts` left null, a case Take checks for.
        stage = Stage::Done;
        return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects" && it.key() != "scene") errors.push_back(label + ": unknown key '" + it.key() + "'");
    // Passes the member `label`, not the parameter, because Reader keeps a reference to it.
    parts = std::make_unique<Parts>(label, world, errors);
    parts->reader.BeginObjects(doc["objects"]);
}

// Defined here because destroying the unique_ptr needs Parts to be complete.
SceneFile::Builder::~Builder() = default;

// Changing stage takes a step of its own. Two objects with three components between them need
// seven calls: two for objects, one to switch, three for fields and a last one that checks the
// extent and returns true.
bool SceneFile::Builder::Step() {
    switch (stage) {
        case Stage::Objects:
            if (parts->reader.StepObject()) return false;
            stage = Stage::Fields;
            return false;
        case Stage::Fields:
            if (parts->reader.StepFields()) return false;
            // World positions depend on every ancestor, so this waits for the finished tree. After
            // an earlier error it is skipped, as the file is refused anyway.
            if (errors.empty()) parts->reader.CheckExtent(parts->reader.built);
            stage = Stage::Done;
            return true;
        case Stage::Done:
            return true;
    }
    return true;
}

bool SceneFile::Builder::Take(std::vector<std::unique_ptr<GameObject>>& out) {
    while (!Step()) {
    }
    if (!errors.empty() || !parts) return false;  // what was built is dropped: nothing half loaded
    // Replaces what `out` held and empties the builder's own list, so the objects can be taken
    // once.
    out = std::move(parts->reader.built);
    return true;
}

bool SceneFile::ReadJson(const Json& doc, const std::string& label, World& world,
                         std::vector<std::unique_ptr<GameObject>>& out, std::vector<std::string>& errors) {
    Builder builder(doc, label, world);
    const bool ok = builder.Take(out);
    // Appends, so messages already in the caller's list stay; this happens on success too, when
    // there are none to add.
    errors.insert(errors.end(), builder.Errors().begin(), builder.Errors().end());
    return ok;
}

bool SceneFile::ReadText(const std::string& path, Json& doc, std::vector<std::string>& errors) {
    std::string text, detail;
    ReadProblem problem = ReadProblem::None;
    // The size limit is given to the read itself, so an oversized file is refused before parsing.
    // In the message, shifting by 20 turns bytes into MiB: 4194304 becomes 4.
    if (!ReadAtMost(path, kMaxSceneFileBytes, text, &problem, &detail)) {
        if (problem == ReadProblem::TooLarge)
            errors.push_back(path + ": larger than the " + std::to_string(kMaxSceneFileBytes >> 20) + " MiB a scene file may hold");
        else if (problem == ReadProblem::NotAFile)
            errors.push_back(path + ": cannot be opened: it is " + detail + ", not a file");
        else
            errors.push_back(path + ": cannot be opened: " + detail);
        return false;
    }
    std::string error;
    if (!ParseJsonText(text, doc, error)) {
        errors.push_back(path + ": " + error);
        return false;
    }
    return true;
}

bool SceneFile::Read(const std::string& path, World& world, std::vector<std::unique_ptr<GameObject>>& out,
                     std::vector<std::string>& errors) {
    // Lives until ReadJson returns, which covers the builder's need for the document.
    Json doc;
    if (!ReadText(path, doc, errors)) return false;
    return ReadJson(doc, path, world, out, errors);
}

Json SceneFile::DumpObject(const GameObject& go) {
    LiveRefs refs;
    const Transform& t = go.GetTransform();
    Json j;
    j["id"] = go.SlotIndex();
    j["name"] = go.Name();
    j["layer"] = go.Layer();
    j["active"] = go.ActiveSelf();
    j["transform"] = {{"position", FieldTraits<Vector3>::Write(t.LocalPosition(), refs)},
                      {"rotation", FieldTraits<Quaternion>::Write(t.LocalRotation(), refs)},
                      {"scale", FieldTraits<Vector3>::Write(t.LocalScale(), refs)}};
    Json comps = Json::array();
    for (auto& c : go.Components()) {
        // The transform is among the components but has already been written under its own key.
        if (c.get() == &t) continue;
        Json cj;
        const ComponentTypeInfo* info = c->TypeInfo();
        const Component& component = *c;
        // A component without type info is named by its runtime C++ type, and its `fields` stay an
        // empty object.
        cj["type"] = info ? info->name : std::string(typeid(component).name());
        cj["id"] = c->SlotIndex();
        cj["enabled"] = c->Enabled();
        Json fields = Json::object();
        if (info)
            for (const FieldInfo& f : info->fields) fields[f.name] = f.write(c.get(), refs);
        cj["fields"] = std::move(fields);
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    Json children = Json::array();
    // Recurses so that children nest inside their parent, as they do in a scene file.
    for (int i = 0; i < t.ChildCount(); ++i) children.push_back(DumpObject(t.GetChild(i)->Owner()));
    j["children"] = std::move(children);
    return j;
}

Json SceneFile::Dump(const World& world) {
    Json scenes = Json::array();
    for (Scene* s : world.OpenScenes()) {
        Json objects = Json::array();
        // Starts from the roots only; the scene's full list also has the children, which would
        // then be written twice.
        for (GameObject* go : s->RootObjects()) objects.push_back(DumpObject(*go));
        scenes.push_back({{"scene", s->Name()}, {"objects", std::move(objects)}});
    }
    return {{"frame", world.Frame()}, {"scenes", std::move(scenes)}};
}

}  // namespace engine
