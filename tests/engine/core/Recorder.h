/*
 * Supplies two components the tests observe: one turns each engine callback into a journal line,
 * the other only holds data. Both list their fields in a static Reflect, and a field name given
 * there is the key a scene file uses. The journal is global to the process, so a test that
 * compares it has to clear it first.
 */
#pragma once
// Test components that write down every callback they get, in one shared journal.
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"

namespace testing_support {
enum class Mode { Calm, Alert, Hunting };
}
// The specialisation must sit outside testing_support, which is why that namespace closes and
// opens again. Names follow the order of the enumerators: index 2 is "Hunting", as Mode::Hunting
// is 2.
template <>
struct engine::EnumNames<testing_support::Mode> {
    static constexpr const char* names[] = {"Calm", "Alert", "Hunting"};
};

namespace testing_support {

std::vector<std::string>& Journal();

// Records "<name>.<Callback>" for each callback.
class Recorder : public engine::Component {
public:
    std::string Tag;
    engine::Handle<engine::GameObject> Other;
    static void Reflect(engine::TypeBuilder<Recorder>& t) {
        t.Field("Tag", &Recorder::Tag);
        t.Field("Other", &Recorder::Other);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Note(const std::string& what) { Journal().push_back(Who() + "." + what); }
    // An empty Tag falls back to the name of the object, so a line reads "friend.Awake" when Tag
    // is "friend".
    std::string Who() const { return Tag.empty() ? Name() : Tag; }
};

// A component with scene-set fields of every kind, for scene-file tests.
class Tunable : public engine::Component {
public:
    struct Pose {
        engine::Vector3 Position;
        float Fov = 60;
        static void Reflect(engine::TypeBuilder<Pose>& t) {
            t.Field("Position", &Pose::Position);
            // The range also holds inside a list: a Fov of 200 in Poses is refused.
            t.Field("Fov", &Pose::Fov).Range(10, 120);
        }
    };
    float Speed = 1;
    int Count = 0;
    bool Flag = false;
    std::string Label;
    engine::Color Tint;
    engine::Quaternion Facing;
    Mode State = Mode::Calm;
    std::vector<Pose> Poses;
    engine::Handle<engine::GameObject> Target;
    engine::Handle<Recorder> Buddy;
    std::vector<engine::Handle<engine::Transform>> Points;
    engine::AssetPath Sound;
    static void Reflect(engine::TypeBuilder<Tunable>& t) {
        // A scene file with -1 or 11 here is refused, but code may still assign the member
        // directly.
        t.Field("Speed", &Tunable::Speed).Range(0, 10);
        t.Field("Count", &Tunable::Count).Range(0, 5);
        t.Field("Flag", &Tunable::Flag);
        t.Field("Label", &Tunable::Label);
        t.Field("Tint", &Tunable::Tint);
        t.Field("Facing", &Tunable::Facing);
        t.Field("State", &Tunable::State);
        t.Field("Poses", &Tunable::Poses);
        t.Field("Target", &Tunable::Target);
        t.Field("Buddy", &Tunable::Buddy);
        t.Field("Points", &Tunable::Points);
        t.Field("Sound", &Tunable::Sound);
    }
};

}  // namespace testing_support

