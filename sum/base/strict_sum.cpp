#include "sum/base/strict_sum.h"

namespace pibench {

double strict_sum(double s, std::int64_t begin, std::int64_t end, double width) {
  for (std::int64_t i = begin; i < end; ++i) s += midpoint_term(i, width);
  return s;
}

}  // namespace pibench
