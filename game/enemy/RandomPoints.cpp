/*
 * Hands out positions from a list of points, remembering the last index so the next draw differs,
 * and using its own object's position when the chosen handle is empty.
 */
#include "game/enemy/RandomPoints.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

using namespace engine;

void RandomPoints::Reflect(TypeBuilder<RandomPoints>& t) { t.Field("points", &RandomPoints::points); }

Vector3 RandomPoints::GetRandomPoint() {
    int count = static_cast<int>(points.size());
    if (count == 0) {
        // A scene error: with no points the search falls back on where Gruth stands.
        Log::Error("RandomPoints on '" + Name() + "' has no points");
        return GetTransform().Position();
    }
    int i = Random::Range(0, count);
    // With three points, a repeated 2 becomes (2 + 1) % 3 = 0; a single point always wraps back to
    // itself.
    if (i == lastPointIndex) i = (i + 1) % count;
    lastPointIndex = i;
    Transform* p = points[static_cast<size_t>(i)].Get();
    return p ? p->Position() : GetTransform().Position();
}

GRUTH_COMPONENT(RandomPoints);
