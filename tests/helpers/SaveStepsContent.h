#pragma once
// What the preferences file holds after save step k of the kill test's helper:
// odd steps are coin saves (one coin more), even steps settings saves (a new
// volume and look sensitivity). Shared by the helper and the test that checks it.
namespace save_steps {

struct Content {
    int coins;
    float sound;
    float sense;
};

inline Content After(long step) {
    long settings = step / 2;
    return {static_cast<int>((step + 1) / 2), static_cast<float>(settings % 101) / 100.0f,
            static_cast<float>(settings % 7) * 0.25f};
}

}  // namespace save_steps
