#pragma once
// Scene files: JSON descriptions of object trees.
//
//   {"objects": [
//     {"id": 1, "name": "Lamp", "layer": 0, "active": true,
//      "transform": {"position": [0, 2, 0], "rotation": [90, 0, 0], "scale": [1, 1, 1]},
//      "components": [{"type": "Light", "id": 2, "enabled": true, "fields": {"Range": 8}}],
//      "children": [ ...objects... ]}]}
//
// Ids are unique in a file and shared by objects and components; a reference
// field holds the id of its target (an object id also names that object's
// component of the field's type). A file is either read whole or refused,
// with every problem named as file, object, component, field and reason.
//
// Limits, so that no file can crash or stall the game (the real scenes stay
// far inside them):
//   - a file holds at most kMaxSceneFileBytes (4 MiB; the largest scene is 55 KB);
//   - JSON nests at most kMaxJsonDepth levels (100, engine/core/JsonText.h) and
//     objects at most kMaxObjectDepth levels of "children" (32; the house uses 5);
//   - every Vector3 value lies within kMaxCoordinate (10 km, Reflection.h) of
//     zero, and so does every object's world position and scale.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GuardedFile.h"
#include "engine/core/Reflection.h"

namespace engine {

inline constexpr std::size_t kMaxSceneFileBytes = LimitsOf(FileKind::Scene).maxBytes;
inline constexpr int kMaxObjectDepth = 32;

class SceneFile {
public:
    // Builds the objects of a scene file without handing them to any scene.
    // On success `out` holds every object, parents before children.
    static bool Read(const std::string& path, World& world, std::vector<std::unique_ptr<GameObject>>& out,
                     std::vector<std::string>& errors);
    // The file's text read and parsed, no object built: touches nothing but the file, so
    // it may run on any thread.
    static bool ReadText(const std::string& path, Json& doc, std::vector<std::string>& errors);
    static bool ReadJson(const Json& doc, const std::string& label, World& world,
                         std::vector<std::unique_ptr<GameObject>>& out, std::vector<std::string>& errors);

    // ReadJson a step at a time, so that a large scene can be built over several frames: each
    // Step reads one object (with its components) or sets one component's fields. What it
    // builds stays detached, unseen by the frame, until Take hands it over, so the objects,
    // their order and what they hold are the same however the steps are spread. `doc` must
    // outlive the builder.
    class Builder {
    public:
        Builder(const Json& doc, std::string label, World& world);
        ~Builder();
        Builder(const Builder&) = delete;
        Builder& operator=(const Builder&) = delete;
        // One step; true once nothing is left to do.
        bool Step();
        bool Done() const { return stage == Stage::Done; }
        // Finishes what is left; on success every object, parents before children, in `out`.
        // On failure nothing, and Errors() says why.
        bool Take(std::vector<std::unique_ptr<GameObject>>& out);
        const std::vector<std::string>& Errors() const { return errors; }

    private:
        struct Parts;
        enum class Stage { Objects, Fields, Done };
        std::string label;
        std::vector<std::string> errors;
        std::unique_ptr<Parts> parts;
        Stage stage = Stage::Objects;
    };

    // The live state of every open scene, ids being handle slots.
    static Json Dump(const World& world);
    static Json DumpObject(const GameObject& go);
};

}  // namespace engine
