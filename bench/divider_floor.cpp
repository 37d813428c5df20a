/*
 * Keeps the divider floor's versions in one table and passes it, with the processor's supported
 * set, to first_supported_path to choose one.
 */
#include "bench/divider_floor.h"

#include "kernel/isa_paths.h"

#include <iterator>

namespace pibench::bench {
namespace {

// Order is preference: sse2 requires nothing, so it must stay last.
constexpr divider_floor_path paths[] = {
    {"avx2", isa_avx2, divider_floor_avx2},
    {"sse2", 0, divider_floor_sse2},
};

static_assert(paths[std::size(paths) - 1].required == 0, "the last version must run everywhere");

}  // namespace

std::span<const divider_floor_path> divider_floor_paths() { return paths; }

const divider_floor_path& choose_divider_floor(isa_set supported) {
  return first_supported_path(divider_floor_paths(), supported);
}

}  // namespace pibench::bench
