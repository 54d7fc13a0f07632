#pragma once
// The live components of one type, in the order they woke: a type adds itself in Awake and leaves
// in OnDestroy, and its static All() hands the list out. One list per type for the whole program
// (a function template's static is shared by every file that uses it).
#include <vector>

namespace engine {

template <class T>
std::vector<T*>& LiveInstances() {
    static std::vector<T*> all;
    return all;
}

}  // namespace engine
