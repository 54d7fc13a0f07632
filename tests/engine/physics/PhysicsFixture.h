/*
 * Gives physics tests a fresh engine with a PhysicsSystem, helpers that build scene objects, and a
 * text log of trigger notices. A test places its objects, attaches a listener with Listen, runs
 * frames through eng and then counts lines in log. TriggerLog holds only a bare pointer to that
 * log, so the log has to stay alive for as long as notices can arrive.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/TestSupport.h"

// Writes every trigger notice its object hears as "<self> enter|stay|exit <other>".
class TriggerLog : public engine::Component {
public:
    std::vector<std::string>* out = nullptr;
    void OnTriggerEnter(engine::Collider& o) override { Add("enter", o); }
    void OnTriggerStay(engine::Collider& o) override { Add("stay", o); }
    void OnTriggerExit(engine::Collider& o) override { Add("exit", o); }

private:
    void Add(const char* what, engine::Collider& o) {
        if (out) out->push_back(Owner().Name() + " " + what + " " + o.Owner().Name());
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    std::vector<std::string> log;  // outlives the engine, which reports exits as it shuts down
    testing_support::TestEngine eng{testing_support::FixturePath("physics")};
    engine::PhysicsSystem* physics = nullptr;

    void SetUp() override {
        // Layer collision settings are static, not held by one engine, so they are reset before
        // each test and again after it; an ignored pair would otherwise carry over into the next
        // test.
        engine::Physics::ResetLayerCollisions();
        physics = &eng.Get().AddSystem<engine::PhysicsSystem>();
    }
    void TearDown() override { engine::Physics::ResetLayerCollisions(); }

    engine::GameObject* Make(const std::string& name, engine::Vector3 pos) {
        engine::GameObject* go = eng.World().CreateGameObject(name);
        go->GetTransform().SetPosition(pos);
        return go;
    }
    engine::GameObject* Box(const std::string& name, engine::Vector3 pos, engine::Vector3 size, bool trigger = false) {
        engine::GameObject* go = Make(name, pos);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->Size = size;
        box->IsTrigger = trigger;
        return go;
    }
    // Centred at y = -0.5 and 1 thick, so its top lies at y = 0; it reaches 20 units each way in x
    // and z.
    engine::GameObject* Floor() { return Box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
    engine::CharacterController* Walker(engine::Vector3 pos) {
        engine::GameObject* go = Make("Player", pos);
        auto* cc = go->AddComponent<engine::CharacterController>();
        cc->Radius = 0.4f;
        cc->Height = 1.8f;
        // Half of the 1.8 height, which puts the object's own position at the feet instead of the
        // middle.
        cc->Center = {0, 0.9f, 0};
        return cc;
    }
    void Listen(engine::GameObject* go) { go->AddComponent<TriggerLog>()->out = &log; }
    // Moves `cc` once per fixed step, for `steps` frames.
    void Walk(engine::CharacterController* cc, engine::Vector3 perStep, int steps) {
        for (int i = 0; i < steps; ++i) {
            cc->Move(perStep);
            eng.Frames(1);
        }
    }
    // The whole line has to match, names included, so a mistyped name counts as 0.
    int Count(const std::string& line) const { return static_cast<int>(std::count(log.begin(), log.end(), line)); }
};
