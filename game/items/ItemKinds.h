#pragma once
// Every item kind, once: its name (as scenes and the level tools write it) and
// its value. ItemManager::ItemType and its names are made from this list, and
// the level tools' list of kinds (tools/house/models.py) and the icon drawer's
// table (tools/make_icons.py) are checked against it by
// tools/house/tests/test_item_kinds.py. Values 4 to 7 are the keys.
#define GRUTH_ITEM_KINDS(X) \
    X(MapPart, 0)           \
    X(Oil, 1)               \
    X(Shotgun, 2)           \
    X(Spray, 3)             \
    X(KeyBlue, 4)           \
    X(KeyGreen, 5)          \
    X(KeyRed, 6)            \
    X(KeyYellow, 7)         \
    X(iPod, 8)              \
    X(Trap, 9)              \
    X(Pistol, 10)           \
    X(FuelEmpty, 11)        \
    X(FuelFull, 12)         \
    X(Shlang, 13)
