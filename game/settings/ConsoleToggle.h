#pragma once
// Shows and hides the debug console's canvas with a desktop key (F9).
#include "engine/core/Reflection.h"

class ConsoleToggle : public engine::Component {
public:
    engine::Handle<engine::GameObject> console;

    void Update() override;
    static void Reflect(engine::TypeBuilder<ConsoleToggle>& t);
};
