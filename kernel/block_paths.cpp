/*
 * Looks up a block-sum implementation in a table by the supported instruction sets.
 */
#include "kernel/block_paths.h"

#include "kernel/isa_paths.h"

namespace pibench {
namespace {

// Order matters: sse2 requires nothing, so placed first it would hide avx2.
constexpr block_path paths[] = {
    {"avx2", isa_avx2, block_sum_avx2},
    {"sse2", 0, block_sum_sse2},
};
static_assert(paths[std::size(paths) - 1].required == 0, "the last path must run everywhere");

}  // namespace

std::span<const block_path> block_paths() { return paths; }

const block_path& choose_block_path(isa_set supported) {
  return first_supported_path(block_paths(), supported);
}

}  // namespace pibench
