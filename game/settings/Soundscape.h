#pragma once
// The music and the beds under the game: the menu's theme while the main menu
// is up, a room tone for where the player stands during a run (each room bed's
// object is a box: its position the room's centre, its scale the room's size;
// the first box holding the player wins, and outside every box the outside bed
// plays), a sting when a Gruth starts to chase and a calmer bed when it gives
// up, and the two spoken cues of the chase: "he is near" when the nearest enemy
// first comes within NearDistance, and a Gruth's laugh where it loses the
// player. Every enemy of the roster is heard: any one's chase stings and ducks
// the room bed; `Gruth`, the scene's own, is heard only while the roster holds
// no enemy. Every source is
// the scene's; their volumes are the sound manager's volume times the scene's
// levels, so the volume setting moves them all. Pausing silences it all, and
// the run takes it up again where it was.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Handle.h"
#include "engine/core/Reflection.h"

class Enemy;
class Gruth;

class Soundscape : public engine::Component {
public:
    // An enemy "is near" within NearDistance metres of the player; said again only after it has been
    // further than NearDistance + NearRearm, and never twice within NearPeriod seconds.
    static constexpr float NearDistance = 6;
    static constexpr float NearRearm = 4;
    static constexpr float NearPeriod = 20;
    // Seconds of real time: beds fade in and out over BedFade, and everything fades out over
    // PauseFade when the game pauses. While a chase is on, or the calm bed plays, the room bed
    // sits at ChaseDuck of its level.
    static constexpr float BedFade = 1.5f;
    static constexpr float PauseFade = 0.2f;
    static constexpr float ChaseDuck = 0.35f;

    engine::Handle<::Gruth> Gruth;
    engine::Handle<engine::AudioSource> menuMusic;
    std::vector<engine::Handle<engine::AudioSource>> rooms;
    engine::Handle<engine::AudioSource> outsideBed;
    engine::Handle<engine::AudioSource> chaseSting;
    engine::Handle<engine::AudioSource> calmBed;
    float MenuLevel = 0.6f;
    float BedLevel = 0.35f;
    float StingLevel = 0.8f;
    float CalmLevel = 0.4f;

    // The room bed for a point: an index into `rooms`, or -1 for the outside bed.
    int RoomAt(engine::Vector3 point) const;
    // The fade (0 to 1) of the menu theme, and of each bed in the order rooms..., outside.
    float MenuFade() const { return menuFade; }
    float BedFadeOf(size_t i) const { return i < bedFades.size() ? bedFades[i] : 0; }
    bool NearSaid() const { return nearSaid; }
    // The enemies heard: the roster's in the level, or the scene's Gruth when the roster has none.
    std::vector<Enemy*> Heard() const;

    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<Soundscape>& t);

private:
    // Follows each Gruth's chase; true while any of them chases (runs or strikes).
    bool FollowChase(bool live, engine::Vector3 player, float dt);
    static void Drive(engine::AudioSource* s, float& fade, float target, float rate, float gain);

    std::vector<engine::AudioSource*> Beds() const;
    float menuFade = 0;
    std::vector<float> bedFades;
    float duckFade = 1;
    // The state each Gruth was in at the last frame, so that a change is heard once.
    struct Followed {
        engine::Handle<::Gruth> gruth;
        int state = 0;
    };
    std::vector<Followed> followed;
    bool nearSaid = false;
    float nearTimer = 0;
};
