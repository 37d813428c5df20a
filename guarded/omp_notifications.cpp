#include "guarded/omp_notifications.h"

#include <cstdint>

// Set by the build to 1 when the OpenMP runtime it links exports the begin and end entry points.
#ifndef PIBENCH_OMP_PROGRAM_NOTIFICATIONS
#error "the build decides PIBENCH_OMP_PROGRAM_NOTIFICATIONS by probing the OpenMP runtime"
#endif

#if PIBENCH_OMP_PROGRAM_NOTIFICATIONS
namespace {

// The runtime's source-location record, declared from what these two calls need: four 32-bit
// words (of which only the flags are meaningful, 0 here) and a text ";file;routine;line;column;;".
struct omp_source_location {
  std::int32_t reserved_1;
  std::int32_t flags;
  std::int32_t reserved_2;
  std::int32_t reserved_3;
  const char* psource;
};

// Both calls are made from wmain, on behalf of the whole program.
omp_source_location wmain_location = {0, 0, 0, 0, ";unknown;wmain;0;0;;"};

}  // namespace

extern "C" {
void __kmpc_begin(omp_source_location* location, std::int32_t flags);
void __kmpc_end(omp_source_location* location);
}
#endif

namespace pibench {

void notify_omp_program_begin() {
#if PIBENCH_OMP_PROGRAM_NOTIFICATIONS
  __kmpc_begin(&wmain_location, 0);
#endif
}

void notify_omp_program_end() {
#if PIBENCH_OMP_PROGRAM_NOTIFICATIONS
  __kmpc_end(&wmain_location);
#endif
}

}  // namespace pibench
