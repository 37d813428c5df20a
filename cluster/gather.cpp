/*
 * Turns the bounds of the ranks' shares into the int counts and displacements that MPI's gatherv
 * takes.
 */
#include "cluster/gather.h"

#include <climits>
#include <stdexcept>
#include <string>

namespace pibench {

gather_layout layout_of(std::span<const std::size_t> bounds) {
  // The bounds must not fall: then the last is the largest, and once it fits an int, so does every
  // count and displacement.
  if (!bounds.empty() && bounds.back() > static_cast<std::size_t>(INT_MAX)) {
    throw std::length_error("the " + std::to_string(bounds.back()) +
                            " results are more than one gather can carry");
  }
  gather_layout layout;
  // Bounds 0, 3, 3, 7 give counts 3, 0, 4 at displacements 0, 3, 3.
  for (std::size_t r = 0; r + 1 < bounds.size(); ++r) {
    layout.displacements.push_back(static_cast<int>(bounds[r]));
    layout.counts.push_back(static_cast<int>(bounds[r + 1] - bounds[r]));
  }
  return layout;
}

}  // namespace pibench
