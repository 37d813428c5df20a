// The sources of tests/isa/sources.h on a processor family without vector paths: no path requires
// anything, so there is nothing to detect and nothing to dispute. The path tests run every path.
#include "tests/isa/sources.h"

namespace pibench::testing {

std::optional<isa_set> isa_from_cpuinfo(std::string_view) { return std::nullopt; }

std::vector<isa_source> independent_isa_sources() { return {}; }

isa_set detected_isa() { return isa_from_registers(read_isa_registers()); }

}  // namespace pibench::testing
