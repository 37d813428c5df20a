// Where each rank's results land when rank 0 gathers them for the method's ordered step: the
// results of rank r's items (of the terms method's plan or of the runs method's) at the
// index of its first item, so that the gathered array lines up with the plan index for index
// (one-by-one items keep a slot too, unused). One gather of one result per item, so the plan's
// size bounds what a job can carry.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace pibench {

// Each rank's count and displacement, in results, from the share bounds.
struct gather_layout {
  std::vector<int> counts;
  std::vector<int> displacements;
};

// Throws std::length_error when the plan holds more items than a collective's int counts address
// (intervals beyond about 3 * 10^13, whose plan would not fit in memory anyway).
gather_layout layout_of(std::span<const std::size_t> bounds);

}  // namespace pibench
