// The block sum one term at a time in plain C++: the path of every processor that has no vector
// path of its own, and the fallback of one whose vector unit the operating system does not report.
// It is the scalar definition itself, compiled with the build's flags alone.
#include "kernel/block_paths.h"

namespace pibench {

double block_sum_scalar(double sum, std::int32_t begin, std::int32_t end, double width) {
  for (std::int64_t i = begin; i < end; ++i) {
    const double x = (static_cast<double>(i) + 0.5) * width;
    sum += 4.0 / (x * x + 1.0);
  }
  return sum;
}

}  // namespace pibench
