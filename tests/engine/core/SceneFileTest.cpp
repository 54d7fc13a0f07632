// Scene files: fields and references read whole, broken files refused with every
// problem named, the live state written back, clones re-pointed at themselves.
#include <gtest/gtest.h>

#include "engine/core/SceneFile.h"
#include "tests/engine/core/Recorder.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using testing_support::FixturePath;
using testing_support::Mode;
using testing_support::Recorder;
using testing_support::TempFolder;
using testing_support::TestEngine;
using testing_support::Tunable;

namespace {

// The expected values repeat what the Refs scene in the fixture folder holds, so a change to that
// scene has to be made here too.
TEST(SceneFile, ReadsEveryKindOfFieldAndReference) {
    TestEngine env(FixturePath("core"));
    ASSERT_NE(env.Load("Refs"), nullptr);
    GameObject* holder = env.World().Find("Holder");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->Layer(), 10);
    EXPECT_EQ(holder->GetTransform().Position(), Vector3(1, 2, 3));
    EXPECT_NEAR(holder->GetTransform().EulerAngles().y, 90, 1e-3);
    auto* t = holder->GetComponent<Tunable>();
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->Speed, 2.5f);
    EXPECT_EQ(t->Count, 3);
    EXPECT_TRUE(t->Flag);
    EXPECT_EQ(t->Label, "hello");
    EXPECT_EQ(t->Tint.a, 1.0f);
    EXPECT_EQ(t->State, Mode::Hunting);
    ASSERT_EQ(t->Poses.size(), 2u);
    EXPECT_EQ(t->Poses[0].Position, Vector3(0, 1, 0));
    EXPECT_FLOAT_EQ(t->Poses[1].Fov, 70);
    GameObject* friendObj = env.World().Find("Friend");
    EXPECT_EQ(t->Target.Get(), friendObj);
    // The handle resolves to the Recorder on the object, while Target above resolves to the object
    // itself.
    EXPECT_EQ(t->Buddy.Get(), friendObj->GetComponent<Recorder>());
    ASSERT_EQ(t->Points.size(), 2u);
    EXPECT_EQ(t->Points[0]->Owner().Name(), "Point") << "an object id names its transform";
    // Both entries of Points end as transforms. The comparison is by address, so a second
    // transform with equal values would not pass.
    EXPECT_EQ(t->Points[1].Get(), &friendObj->GetTransform());
    EXPECT_EQ(t->Sound.path, "sounds/step.wav");
    // Holder and Friend refer to each other, so whichever is built first has a reference to an
    // object that does not exist yet.
    EXPECT_EQ(friendObj->GetComponent<Recorder>()->Other.Get(), holder);
}

struct Broken {
    const char* what;
    // Null means the text is built by One() from the entry of fieldsOf that has the same key as
    // what.
    const char* json;
    std::vector<std::string> messages;  // each must appear in one error line
};

// The object prefix matches the one that One() writes, so a case with its own JSON must also use
// id 1 and name "O" to share it.
const std::string kWhere = "bad.json: object 'O' (id 1): ";

// Wraps a fields object in a complete scene: object 1 holds a Tunable with id 2 and has a child
// with id 3. The child carries no Recorder, so {"Buddy": 3} names something that exists but is of
// the wrong kind, while {"Target": 99} names nothing.
std::string One(const char* fields) {
    return std::string(R"({"objects": [{"id": 1, "name": "O", "components": [{"type": "Tunable", "id": 2, "fields": )") +
           fields + "}], \"children\": [{\"id\": 3, \"name\": \"K\"}]}]}";
}

TEST(SceneFile, BrokenFilesAreRefusedWholeWithEveryProblemNamed) {
    // The number of messages is checked as well as their text, so each case must list one entry
    // for every error it provokes. A second, unexpected error fails the case.
    const std::vector<Broken> cases = {
        {"syntax", R"({"objects": [)", {"bad.json: not valid JSON"}},
        {"no objects", R"({"things": []})", {"bad.json: a scene file is an object with an 'objects' list"}},
        {"unknown type", R"({"objects": [{"id": 1, "name": "O", "components": [{"type": "Nope"}]}]})",
         {kWhere + "component 'Nope': unknown component type"}},
        {"unknown field", nullptr, {kWhere + "component 'Tunable': field 'Sped': unknown field"}},
        {"wrong type", nullptr, {kWhere + "component 'Tunable': field 'Speed': expected a number, got \"fast\""}},
        {"out of range", nullptr,
         {kWhere + "component 'Tunable': field 'Count': value 9 is outside its range 0 to 5"}},
        {"nested range", nullptr,
         {kWhere + "component 'Tunable': field 'Poses': item 0: 'Fov': value 200 is outside its range 10 to 120"}},
        {"dangling", nullptr, {kWhere + "component 'Tunable': field 'Target': reference to nothing (id 99)"}},
        {"wrong target", nullptr, {kWhere + "component 'Tunable': field 'Buddy': id 3 does not name a"}},
        {"unknown enum", nullptr, {kWhere + "component 'Tunable': field 'State': unknown value \"Asleep\""}},
        {"unsafe asset", nullptr,
         {kWhere + "component 'Tunable': field 'Sound': asset path '../../etc/passwd' must be relative"}},
        {"duplicate id", R"({"objects": [{"id": 1, "name": "O"}, {"id": 1, "name": "P"}]})",
         {"bad.json: object 'P' (id 1): duplicate id 1"}},
        {"bad layer", R"({"objects": [{"id": 1, "name": "O", "layer": 40}]})",
         {kWhere + "'layer' must be an integer from 0 to 31"}},
        {"bad transform", R"({"objects": [{"id": 1, "name": "O", "transform": {"position": [1, 2]}}]})",
         {kWhere + "transform 'position': expected [x, y, z]"}},
        {"several at once", nullptr,
         {"field 'Speed': value 11 is outside", "field 'Count': expected an integer", "field 'Points': item 1:"}},
    };
    // Each case with null json needs an entry here, since at() throws on a missing key. In
    // "several at once", 11 is over the range of Speed, 1.5 is no integer, and in Points id 3 is
    // the child and resolves while 42 does not, so only item 1 is reported: three errors in all.
    const std::map<std::string, const char*> fieldsOf = {
        {"unknown field", R"({"Sped": 1})"},
        {"wrong type", R"({"Speed": "fast"})"},
        {"out of range", R"({"Count": 9})"},
        {"nested range", R"({"Poses": [{"Fov": 200}]})"},
        {"dangling", R"({"Target": 99})"},
        {"wrong target", R"({"Buddy": 3})"},
        {"unknown enum", R"({"State": "Asleep"})"},
        {"unsafe asset", R"({"Sound": "../../etc/passwd"})"},
        {"several at once", R"({"Speed": 11, "Count": 1.5, "Points": [3, 42]})"},
    };
    // The folder is declared before the engine that reads from it, so it is destroyed after it.
    TempFolder dir;
    TestEngine env(dir.Path());
    for (const Broken& c : cases) {
        std::string text = c.json ? c.json : One(fieldsOf.at(c.what));
        dir.Write("bad.json", text);
        // Taken before each read, because objects the read makes and then drops must give their
        // handles back. An empty out alone would not show a leaked one.
        size_t objectsBefore = HandleTable::LiveCount();
        std::vector<std::unique_ptr<GameObject>> out;
        std::vector<std::string> errors;
        EXPECT_FALSE(SceneFile::Read(dir.File("bad.json"), env.World(), out, errors)) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
        EXPECT_EQ(HandleTable::LiveCount(), objectsBefore) << c.what << ": nothing is left half built";
        EXPECT_EQ(errors.size(), c.messages.size()) << c.what;
        for (const std::string& m : c.messages) {
            // rfind with position 0 is a starts-with test. Errors begin with the full path of the
            // file, so a message starting with "bad.json" gets the folder put in front, and one
            // that starts with a field name is searched for as it stands.
            std::string wanted = m.rfind("bad.json", 0) == 0 ? dir.File("") + m : m;
            bool found = false;
            // The order of the errors does not matter; one line containing the text is enough.
            for (const std::string& e : errors) found = found || e.find(wanted) != std::string::npos;
            EXPECT_TRUE(found) << c.what << ": no error contains \"" << wanted << "\"; got: "
                               << (errors.empty() ? "" : errors[0]);
        }
    }
}

// `levels` objects, each the only child of the one before.
std::string Nested(int levels) {
    // Opens all the levels first and then closes them. Nested(2) gives object 1 with object 2 in
    // its children, and object 2 with an empty list.
    std::string text = R"({"objects": [)";
    for (int i = 1; i <= levels; ++i) text += R"({"id": )" + std::to_string(i) + R"(, "name": "N", "children": [)";
    // Each "]}" closes one children list and the object that holds it; the last one, below, closes
    // the objects list and the file.
    for (int i = 1; i <= levels; ++i) text += "]}";
    return text + "]}";
}

TEST(SceneFile, HostileFilesAreRefusedWithoutCrashingAndSayWhy) {
    struct Hostile {
        const char* what;
        // A string that owns its text, unlike the pointer in Broken, because One() and Nested()
        // build theirs at run time.
        std::string json;
        std::string message;  // the one error line contains it
    };
    // Each row is aimed at one limit and must stay inside the others. -1e300 fits a double but not
    // a float, and 1e38 fits a float but not a scene. An object level costs two JSON levels, so 33
    // nested objects make about 68, under the 100 allowed, and reach the check on children. In the
    // nested rows each local value is allowed alone: 9000 + 9000 = 18000 and 5000 * 5000 =
    // 25000000 go beyond 10000 only in world space.
    const std::vector<Hostile> cases = {
        {"number beyond a double", One(R"({"Speed": 1e400})"),
         kWhere + "component 'Tunable': field 'Speed': number too large for a float"},
        {"number beyond a float", One(R"({"Speed": -1e300})"),
         kWhere + "component 'Tunable': field 'Speed': number too large for a float"},
        {"huge in a list", One(R"({"Poses": [{"Position": [0, 1e999, 0]}]})"),
         kWhere + "component 'Tunable': field 'Poses': item 0: 'Position': expected [x, y, z]"},
        {"huge id", R"({"objects": [{"id": 1e400, "name": "O"}]})", "'id' must be an integer"},
        {"deep JSON", Nested(20000), "bad.json: not valid JSON: nested deeper than 100 levels"},
        {"deep children", Nested(kMaxObjectDepth + 1), "children nest deeper than 32 levels"},
        {"far wall", R"({"objects": [{"id": 1, "name": "O", "transform": {"position": [0, 0, 1e38]}}]})",
         kWhere + "transform 'position': coordinate beyond 10000 (the extent of a scene)"},
        {"far by nesting",
         R"({"objects": [{"id": 1, "name": "O", "transform": {"position": [9000, 0, 0]},
                          "children": [{"id": 2, "name": "Wall", "transform": {"position": [9000, 0, 0]}}]}]})",
         "bad.json: object 'Wall': world position or scale beyond 10000 (the extent of a scene)"},
        {"huge by scale",
         R"({"objects": [{"id": 1, "name": "O", "transform": {"scale": [5000, 1, 1]},
                          "children": [{"id": 2, "name": "Slab", "transform": {"scale": [5000, 1, 1]}}]}]})",
         "bad.json: object 'Slab': world position or scale beyond 10000"},
    };
    TempFolder dir;
    TestEngine env(dir.Path());
    for (const Hostile& c : cases) {
        dir.Write("bad.json", c.json);
        std::vector<std::unique_ptr<GameObject>> out;
        std::vector<std::string> errors;
        size_t objectsBefore = HandleTable::LiveCount();
        EXPECT_FALSE(SceneFile::Read(dir.File("bad.json"), env.World(), out, errors)) << c.what;
        EXPECT_EQ(HandleTable::LiveCount(), objectsBefore) << c.what;
        // ASSERT rather than EXPECT, since errors[0] is read below and needs an element to be
        // there.
        ASSERT_EQ(errors.size(), 1u) << c.what << ": " << (errors.empty() ? "" : errors[0]);
        std::string wanted = c.message.rfind("bad.json", 0) == 0 ? dir.File("") + c.message : c.message;
        EXPECT_NE(errors[0].find(wanted), std::string::npos) << c.what << ": " << errors[0];
    }
    // Nesting up to the limit is fine.
    dir.Write("deep.json", Nested(kMaxObjectDepth));
    // Fresh lists, because those in the loop belong to each case.
    std::vector<std::unique_ptr<GameObject>> out;
    std::vector<std::string> errors;
    EXPECT_TRUE(SceneFile::Read(dir.File("deep.json"), env.World(), out, errors)) << (errors.empty() ? "" : errors[0]);
    // The objects form a single chain with one root, so this count shows that out receives the
    // children too and not just the roots.
    EXPECT_EQ(out.size(), static_cast<size_t>(kMaxObjectDepth));
}

// The name alone is as long as the whole limit, so the JSON around it is what takes the file over.
// The error is compared whole, path included, which ties the wording to the value of
// kMaxSceneFileBytes.
TEST(SceneFile, AFileLargerThanTheLimitIsRefusedNamingIt) {
    TempFolder dir;
    // Valid JSON, just too much of it: one long name.
    dir.Write("big.json", R"({"objects": [{"id": 1, "name": ")" + std::string(kMaxSceneFileBytes, 'x') + R"("}]})");
    TestEngine env(dir.Path());
    std::vector<std::unique_ptr<GameObject>> out;
    std::vector<std::string> errors;
    EXPECT_FALSE(SceneFile::Read(dir.File("big.json"), env.World(), out, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], dir.File("big.json") + ": larger than the 4 MiB a scene file may hold");
}

TEST(SceneFile, ABrokenSceneLoadFailsAndLeavesTheOpenScenesAlone) {
    TempFolder dir;
    dir.Write("Good.json", R"({"objects": [{"id": 1, "name": "G"}]})");
    // Speed has the range 0 to 10, so -1 makes the file parse as JSON and fail on its contents.
    dir.Write("Bad.json", One(R"({"Speed": -1})"));
    TestEngine env(dir.Path());
    ASSERT_NE(env.Load("Good"), nullptr);
    // Capturing starts after the good scene has loaded, so what it finds comes from the failed
    // load.
    LogCapture log;
    auto op = env.Get().Scenes().LoadSceneAsync("Bad");
    // The request is carried out by the frame loop; one frame is enough for the failure to show on
    // op.
    env.Frames(1);
    EXPECT_TRUE(op->Failed());
    EXPECT_NE(env.World().Find("G"), nullptr);
    EXPECT_TRUE(log.Contains("field 'Speed'"));
    std::vector<std::string> errors;
    // The folder holds both files, and the single error is the one from Bad.json: Good.json adds
    // none.
    EXPECT_FALSE(env.Get().Scenes().ValidateAll(errors));
    EXPECT_EQ(errors.size(), 1u);
}

TEST(SceneFile, DumpWritesTheLiveStateAndReadsBack) {
    TestEngine env(FixturePath("core"));
    env.Load("Refs");
    // The file says 2.5, so finding 7 in the dump proves it is taken from the live component and
    // not from the file.
    env.World().Find("Holder")->GetComponent<Tunable>()->Speed = 7;
    Json dump = SceneFile::Dump(env.World());
    ASSERT_EQ(dump["scenes"].size(), 2u);
    // Refs is the second entry of the two; the index depends on the order in which the dump lists
    // the scenes.
    const Json& scene = dump["scenes"][1];
    EXPECT_EQ(scene["scene"], "Refs");
    const Json& holder = scene["objects"][0];
    EXPECT_EQ(holder["name"], "Holder");
    EXPECT_EQ(holder["components"][0]["fields"]["Speed"], 7.0);
    EXPECT_EQ(holder["components"][0]["fields"]["State"], "Hunting");
    // A reference is written as the id of its target within the same dump, here Friend, the first
    // child. Without matching ids the dump could not be read back.
    EXPECT_EQ(holder["components"][0]["fields"]["Target"], holder["children"][0]["id"]);

    // What was written is itself a scene file.
    std::vector<std::unique_ptr<GameObject>> out;
    std::vector<std::string> errors;
    EXPECT_TRUE(SceneFile::ReadJson(scene, "dump", env.World(), out, errors)) << (errors.empty() ? "" : errors[0]);
    // Holder, Friend and Point: children are counted as well.
    EXPECT_EQ(out.size(), 3u);
}

TEST(SceneFile, ACloneIsWokenAndItsInnerReferencesPointAtTheClone) {
    TestEngine env(FixturePath("core"));
    env.Load("Refs");
    GameObject* holder = env.World().Find("Holder");
    GameObject* parent = env.World().CreateGameObject("Parent");
    // Moved off the origin so that a kept local position and a kept world position give different
    // results below.
    parent->GetTransform().SetPosition({10, 0, 0});
    // Loading Refs has already written lines for the original Friend; without this they would come
    // before those of the clone.
    testing_support::Journal().clear();
    GameObject* clone = Instantiate(*holder, &parent->GetTransform());
    // Instantiate wakes and enables the clone before it returns, but no Start line is there yet.
    // The lines say "friend" because Tag is copied along with the other fields.
    EXPECT_EQ(testing_support::Journal(), (std::vector<std::string>{"friend.Awake", "friend.OnEnable"}));
    EXPECT_EQ(clone->GetTransform().Parent(), &parent->GetTransform());
    // The pose of the original is taken as local to the new parent, so (1, 2, 3) stays as it was
    // and is not reduced by the 10 of the parent.
    EXPECT_EQ(clone->GetTransform().LocalPosition(), Vector3(1, 2, 3));
    auto* t = clone->GetComponent<Tunable>();
    EXPECT_FLOAT_EQ(t->Speed, 2.5f);
    // Searched for below the clone, because a lookup by name in the world finds the original
    // Friend.
    GameObject* cloneFriend = &clone->GetTransform().Find("Friend")->Owner();
    EXPECT_NE(cloneFriend, env.World().Find("Friend"));
    EXPECT_EQ(t->Target.Get(), cloneFriend);
    EXPECT_EQ(t->Buddy.Get(), cloneFriend->GetComponent<Recorder>());
    // The reference from child back to root is re-pointed too, so the pair refers only to each
    // other.
    EXPECT_EQ(cloneFriend->GetComponent<Recorder>()->Other.Get(), clone);
    EXPECT_EQ(t->Points[0]->Owner().Name(), "Point");
    // Point has the same name in both copies, so only comparing addresses tells the clone's own
    // from the original.
    EXPECT_NE(t->Points[0].Get(), holder->GetComponent<Tunable>()->Points[0].Get());
}

}  // namespace
