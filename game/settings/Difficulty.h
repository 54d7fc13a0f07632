#pragma once
// How hard a run is: Easy, Normal or Hard. A difficulty changes only numbers
// the scene sets: Gruth's walking and running speeds, where Gruth starts, how
// many traps and sprays the house holds, and a grace time after the start
// before Gruth begins to hunt. The rules of the hunt stay the same at every
// level. The scene lists the three levels' numbers; the player's choice is
// kept by the settings manager, and --difficulty sets it for one launch.
// Each run takes the numbers of the level chosen when it starts.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/SceneInstance.h"

class Gruth;

class Difficulty : public engine::Component, public engine::SceneInstance<Difficulty> {
public:
    enum class Level : int32_t { Easy = 0, Normal = 1, Hard = 2 };
    static constexpr int LevelCount = 3;
    static constexpr Level DefaultLevel = Level::Normal;

    struct Numbers {
        float WalkSpeed = 3;
        float RunSpeed = 6;
        engine::Handle<engine::Transform> GruthStart;  // where Gruth stands and faces when the run starts
        int Traps = 0;       // traps of the house's item lists that are laid out, in list order
        int Sprays = 0;      // the same for sprays
        float GraceTime = 0;  // seconds after the start before Gruth moves
        static void Reflect(engine::TypeBuilder<Numbers>& t);
    };

    std::vector<Numbers> levels;  // Easy, Normal, Hard

    // "Easy", "Normal", "Hard".
    static const char* LevelName(Level level);
    // "easy", "normal" or "hard" (any case); nullopt for anything else.
    static std::optional<Level> Parse(const std::string& text);
    // A stored number 0, 1 or 2; nullopt for anything else.
    static std::optional<Level> FromNumber(int value);

    // The level for this launch that wins over the stored choice: one set here (tests), else
    // --difficulty from the run options; nullopt: none.
    static void SetOverride(std::optional<Level> level) { override = level; }
    static std::optional<Level> Override();

    // The level the next run plays: the settings' choice, Normal without a settings manager.
    static Level Current();
    // The scene's numbers of `level`, or null when the scene lists too few levels.
    const Numbers* NumbersOf(Level level) const;

    // Puts the current level's numbers on the run about to start: Gruth's speeds, start place and
    // grace time, and withdraws the traps and sprays beyond the level's counts from the house.
    void Apply();

    void Awake() override;
    static void Reflect(engine::TypeBuilder<Difficulty>& t);

private:
    static inline std::optional<Level> override;
};

template <>
struct engine::EnumNames<Difficulty::Level> {
    static constexpr const char* names[] = {"Easy", "Normal", "Hard"};
};
