#include "sum/base/piece_sum.h"

#include "isa/chosen_path.h"
#include "sum/base/internal/piece_paths.h"

namespace pibench {

piece_result piece_sum(std::int64_t begin, std::int64_t end, double width, double base) {
  return chosen_path<piece_paths>().entry(begin, end, width, base);
}

const char* piece_sum_path() { return chosen_path<piece_paths>().name; }

}  // namespace pibench
