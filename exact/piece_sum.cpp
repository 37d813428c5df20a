/*
 * Forwards each piece sum to one implementation, chosen from the processor's registers on first
 * use and kept in a thread-safe static for later calls.
 */
#include "exact/piece_sum.h"

#include "kernel/isa_features.h"

namespace pibench {
namespace {

const piece_path& chosen_path() {
  static const piece_path& path = choose_piece_path(isa_from_registers(read_isa_registers()));
  return path;
}

}  // namespace

piece_result piece_sum(std::int64_t begin, std::int64_t end, double width, double base) {
  return chosen_path().entry(begin, end, width, base);
}

const char* select_piece_sum() { return chosen_path().name; }

}  // namespace pibench
