#pragma once
// An end zone at an exit: the player walking in with the full fuel can wins
// the run. Gruth stops and the zone's ending video plays; its end takes the
// game back to the main menu.
#include "engine/core/Reflection.h"

class EndGame : public engine::Component {
public:
    int videoIndex = 0;

    void OnTriggerEnter(engine::Collider& other) override;
    static void Reflect(engine::TypeBuilder<EndGame>& t);
};
