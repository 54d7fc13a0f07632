/*
 * Keeps the journal in a function-local static, built on first use.
 */
#include "tests/engine/core/Recorder.h"

namespace testing_support {

std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

GRUTH_COMPONENT(Recorder);
GRUTH_COMPONENT(Tunable);

}  // namespace testing_support
