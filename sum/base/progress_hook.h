// How a sum reports its progress to whoever shows it: the method that has a long enough sum to
// show calls it, and the program decides what to draw.
#pragma once

#include <cstdint>
#include <functional>

namespace pibench {

// Told, on one thread only, how many of the terms are done out of how many.
using progress_hook = std::function<void(std::int64_t done, std::int64_t total)>;

}  // namespace pibench
