// Fuzz target: the input-script reader (gruth --input FILE).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::InputScript script;
    std::vector<std::string> errors;
    bool ok = script.Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz", errors);
    // Parse must return true exactly when it added no error; success with a complaint, or a
    // refusal without one, aborts the run.
    if (ok != errors.empty()) std::abort();
    return 0;
}
