/*
 * Registers the component; the rest of it is in the header.
 */
#include "game/world/QuestManager.h"

GRUTH_COMPONENT(QuestManager);
