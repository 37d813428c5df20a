// The piece sum on the fastest path this processor and operating system support.
#pragma once

#include <cstdint>

#include "sum/base/piece_result.h"

namespace pibench {

// As piece_sum_entry (sum/base/internal/piece_paths.h) says.
piece_result piece_sum(std::int64_t begin, std::int64_t end, double width, double base);

// Chooses the path once per process and returns its name; piece_sum() chooses on its first call if
// nothing did before. The programs call this before their start tick.
const char* select_piece_sum();

}  // namespace pibench
