#include "sum/base/crossings.h"

#include <cmath>

#include "sum/base/binade.h"

namespace pibench {

std::vector<std::int64_t> estimate_crossings(std::int64_t n, double width) {
  const double total = 4.0 * std::atan(static_cast<double>(n) * width) / width;
  std::vector<std::int64_t> crossings;
  for (int e = first_split_binade; binade_base(e) < total; ++e) {
    const double at = std::tan(binade_base(e) * width / 4.0) / width;
    crossings.push_back(at >= static_cast<double>(n) ? n : std::llround(at));
  }
  return crossings;
}

}  // namespace pibench
