#pragma once
// What the menus and the end zone ask of the player's inventory: whether it
// holds an item of a kind, and taking one such item out of it. The inventory
// answers through the backend it registers; with none, it holds nothing.
#include <functional>

class RunInventory {
public:
    // Item kinds by their stored value.
    enum class Kind : int { Spray = 3, FuelFull = 12 };

    struct Backend {
        std::function<bool(Kind)> holds;
        std::function<bool(Kind)> removeOne;  // false when there was none to take
    };

    static bool Holds(Kind kind);
    static bool RemoveOne(Kind kind);
    static void SetBackend(Backend backend);
};
