// What either method's ordered pass leaves: the sum and how it was reached.
#pragma once

#include <cstdint>

namespace pibench {

struct ordered_sum {
  double sum = 0.0;               // bit for bit the strict left-to-right sum of all terms
  std::int64_t added_singly = 0;  // terms that were added one at a time
  std::int64_t evaluated = 0;     // evaluations of the term function, every item's included
  // The evaluations spent summing again what a result already held, where the ordered step could
  // not use that result. By terms, each is a term summed once more (again each time it had to),
  // every term being evaluated once besides, so that `evaluated` is the intervals plus this; by
  // runs, the walk's own evaluations where an item's sum did not fit.
  std::int64_t summed_again = 0;
};

}  // namespace pibench
