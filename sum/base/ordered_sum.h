// What either method's ordered pass leaves: the sum and how it was reached.
#pragma once

#include <cstdint>

namespace pibench {

struct ordered_sum {
  double sum = 0.0;               // bit for bit the strict left-to-right sum of all terms
  std::int64_t added_singly = 0;  // terms that were added one at a time
  std::int64_t evaluated = 0;     // evaluations of the term function, every item's included
};

}  // namespace pibench
