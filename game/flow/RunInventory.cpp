/*
 * Forwards inventory questions to one replaceable backend; an unset callback answers false.
 */
#include "game/flow/RunInventory.h"

#include <utility>

namespace {
RunInventory::Backend& Current() {
    // Built on first use, so registering does not depend on static initialisation order.
    static RunInventory::Backend backend;
    return backend;
}
}  // namespace

bool RunInventory::Holds(Kind kind) { return Current().holds && Current().holds(kind); }
bool RunInventory::RemoveOne(Kind kind) { return Current().removeOne && Current().removeOne(kind); }
void RunInventory::SetBackend(Backend backend) { Current() = std::move(backend); }
