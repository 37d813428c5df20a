/*
 * Lists the piece-sum implementations in order of preference; the last requires no features, so
 * the search for a supported one always succeeds.
 */
#include "exact/piece_paths.h"

#include "kernel/isa_paths.h"

namespace pibench {
namespace {

constexpr piece_path paths[] = {
    {"avx2", isa_avx2, piece_sum_avx2},
    {"sse2", 0, piece_sum_sse2},
};
static_assert(paths[std::size(paths) - 1].required == 0, "the last path must run everywhere");

}  // namespace

std::span<const piece_path> piece_paths() { return paths; }

const piece_path& choose_piece_path(isa_set supported) {
  return first_supported_path(piece_paths(), supported);
}

}  // namespace pibench
