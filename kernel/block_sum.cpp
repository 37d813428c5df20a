#include "kernel/block_sum.h"

#include "kernel/integration.h"

namespace pibench {

double block_sum(double sum, std::int32_t begin, std::int32_t end, double width) {
  for (std::int32_t i = begin; i < end; ++i) {
    sum += midpoint_term(i, width);
  }
  return sum;
}

}  // namespace pibench
