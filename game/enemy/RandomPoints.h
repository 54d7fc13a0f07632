#pragma once
// Fallback search points for Gruth when it is stuck: a different one each time.
#include <vector>

#include "engine/core/Reflection.h"

class RandomPoints : public engine::Component {
public:
    std::vector<engine::Handle<engine::Transform>> points;

    // The position of a point other than the one handed out last (with two or more points).
    engine::Vector3 GetRandomPoint();
    int LastPointIndex() const { return lastPointIndex; }

    static void Reflect(engine::TypeBuilder<RandomPoints>& t);

private:
    int lastPointIndex = -1;
};
