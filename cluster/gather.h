// Where each rank's joins land when rank 0 gathers them for the method's ordered step: rank r's
// after those of the ranks before it, so that the gathered array is in plan order. Each rank sends
// its share's results joined by binade (sum/terms/combine.h, sum/runs/run_combine.h), a few per
// binade whatever the interval count.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace pibench {

// Each rank's count and displacement, in joins, from bounds[r] to bounds[r + 1] for rank r.
struct gather_layout {
  std::vector<int> counts;
  std::vector<int> displacements;
};

// Throws std::length_error when there are more joins than a collective's int counts address.
gather_layout layout_of(std::span<const std::size_t> bounds);

}  // namespace pibench
