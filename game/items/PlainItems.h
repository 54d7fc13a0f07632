#pragma once
// The item classes that add nothing to Item: what they do follows from their
// kind alone (keys open locks, the spray saves the player, the fuel cans and
// the hose make the fuel quest, the weapons are held in the hand).
#include "game/items/Item.h"

#define GRUTH_PLAIN_ITEM(Name)                                                           \
    class Name : public Item {                                                           \
    public:                                                                              \
        static void Reflect(engine::TypeBuilder<Name>& t) { t.Inherit<Item>(); } \
    }

GRUTH_PLAIN_ITEM(Shotgun);
GRUTH_PLAIN_ITEM(SprayItem);
GRUTH_PLAIN_ITEM(KeyItem);
GRUTH_PLAIN_ITEM(PistolItem);
GRUTH_PLAIN_ITEM(FuelCanItem);
GRUTH_PLAIN_ITEM(FuelFullItem);
GRUTH_PLAIN_ITEM(ShlangItem);

#undef GRUTH_PLAIN_ITEM
