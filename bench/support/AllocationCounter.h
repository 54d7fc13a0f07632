#pragma once
// Counts every heap allocation of the process (operator new is replaced in
// AllocationCounter.cpp), so a benchmark can report allocations per iteration.
namespace bench {
long Allocations();
}
