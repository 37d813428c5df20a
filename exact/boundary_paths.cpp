/*
 * Chooses one boundary routine for the processor at hand and sends every batch through it.
 */
#include "exact/boundary_paths.h"

#include "kernel/isa_paths.h"

namespace pibench {
namespace {

constexpr boundary_path paths[] = {
    {"avx2", isa_avx2, boundary_batch_avx2},
    {"sse2", 0, boundary_batch_sse2},
};
// An entry that requires nothing must close the table, so that the search has a fallback on any
// processor.
static_assert(paths[std::size(paths) - 1].required == 0, "the last path must run everywhere");

const boundary_path& chosen_path() {
  // The static is initialised on the first call only, and threads arriving meanwhile wait for it,
  // so the registers are read once.
  static const boundary_path& path = choose_boundary_path(isa_from_registers(read_isa_registers()));
  return path;
}

}  // namespace

std::span<const boundary_path> boundary_paths() { return paths; }

const boundary_path& choose_boundary_path(isa_set supported) {
  return first_supported_path(boundary_paths(), supported);
}

std::int64_t boundary_batch(std::int64_t first, int count, double spacing, double lo, double hi,
                            double width, double* boundary, std::uint8_t* flags) {
  return chosen_path().entry(first, count, spacing, lo, hi, width, boundary, flags);
}

}  // namespace pibench
