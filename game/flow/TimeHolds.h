#pragma once
// The reasons that hold the game's time at 0 on top of the scale the run asks
// for (engine::Time::SetHold): each is set and released by its own owner.
namespace time_holds {
inline constexpr unsigned Pause = 1u << 0;    // the pause menu, the in-game shop
inline constexpr unsigned Offline = 1u << 1;  // the device is offline (the connectivity check)
}  // namespace time_holds
