#include "kernel/block_sum.h"

#include "isa/chosen_path.h"
#include "kernel/block_paths.h"

namespace pibench {

double block_sum(double sum, std::int32_t begin, std::int32_t end, double width) {
  return chosen_path<block_paths>().entry(sum, begin, end, width);
}

const char* block_sum_path() { return chosen_path<block_paths>().name; }

}  // namespace pibench
