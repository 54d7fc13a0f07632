#pragma once
// An open scene: its name, the file it came from and the objects it owns.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    // Out of line: the object list needs GameObject complete.
    Scene(std::string name_, std::string path_, int handle_);
    ~Scene();

    const std::string& Name() const { return name; }
    const std::string& Path() const { return path; }
    // Unique for every scene opened during a run.
    int Handle() const { return handle; }
    bool IsLoaded() const { return loaded; }
    // Objects without a parent, in creation order.
    std::vector<GameObject*> RootObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects; }

private:
    friend class World;
    friend class SceneManager;
    std::string name;
    std::string path;
    int handle;
    bool loaded = false;
    std::vector<std::unique_ptr<GameObject>> objects;  // every object of the scene, children too
};

}  // namespace engine
