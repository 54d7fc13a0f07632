/*
 * Registers the empty Gun component; there is no behaviour to implement.
 */
#include "game/player/Gun.h"

GRUTH_COMPONENT(Gun);
