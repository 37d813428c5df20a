// The serial result is defined as the strict left-to-right sum of all terms with one accumulator.
#pragma once

#include "kernel/block_sum.h"
#include "kernel/integration.h"

namespace pibench {

inline double serial_sum() { return block_sum(0.0, 0, interval_count, step); }

}  // namespace pibench
