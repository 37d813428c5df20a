// The piece sum one term at a time in plain C++: the path of every processor without a vector path
// of its own. It is the definition itself, compiled with the build's flags alone, so it may share
// the definition's inline functions.
#include "sum/base/binade.h"
#include "sum/base/internal/piece_paths.h"
#include "sum/base/strict_sum.h"

namespace pibench {

piece_result piece_sum_scalar(std::int64_t begin, std::int64_t end, double width, double base) {
  piece_result out;
  for (std::int64_t i = begin; i < end; ++i) {
    const rounded_term r = round_to_binade(exact_term(i, width), base);
    out.sum += r.value;
    out.tie = out.tie || r.tie;
  }
  return out;
}

}  // namespace pibench
