// What either method's ordered pass leaves: the sum and how it was reached.
#pragma once

#include <cstdint>

namespace pibench {

struct ordered_sum {
  double sum = 0.0;               // bit for bit the strict left-to-right sum of all terms
  std::int64_t added_singly = 0;  // terms that were added one at a time
  std::int64_t evaluated = 0;     // evaluations of the term function, every item's included
  // Terms whose result the ordered step could not use, summed once more (again each time it had
  // to): by terms every term is evaluated once and these once more each, so that `evaluated` is
  // the intervals plus this.
  std::int64_t summed_again = 0;
};

}  // namespace pibench
