// The piece sum on the fastest path this processor and operating system support.
#pragma once

#include <cstdint>

#include "sum/base/piece_result.h"

namespace pibench {

// As piece_sum_entry (sum/base/internal/piece_paths.h) says.
piece_result piece_sum(std::int64_t begin, std::int64_t end, double width, double base);

// The name of the path piece_sum() runs on, chosen once per process on the first call of either.
// The programs ask before their start tick.
const char* piece_sum_path();

}  // namespace pibench
