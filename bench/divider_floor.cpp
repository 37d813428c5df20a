#include "bench/divider_floor.h"

#include <iterator>

namespace pibench::bench {
namespace {

constexpr divider_floor_path paths[] = {
    {"avx2", isa_avx2, divider_floor_avx2},
    {"sse2", 0, divider_floor_sse2},
};

}  // namespace

const divider_floor_path& choose_divider_floor(isa_set supported) {
  for (const divider_floor_path& path : paths) {
    if ((path.required & supported) == path.required) return path;
  }
  return paths[std::size(paths) - 1];
}

}  // namespace pibench::bench
