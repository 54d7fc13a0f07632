#pragma once
// A story-text zone: a trigger volume whose object's name is its line. When
// the player's story probe (a collider on layer 10) walks in, the shared
// on-screen text shows the line for 3 seconds of game time.
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"

class GameTexts : public engine::Component {
public:
    static constexpr int StoryLayer = 10;
    static constexpr float ShowTime = 3;

    engine::Handle<engine::Text> text;
    float timeText = 0;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    static void Reflect(engine::TypeBuilder<GameTexts>& t);
};
