#include "guarded/processor_check.h"

#include <cstdio>
#include <cstdlib>

#include "guarded/cpu_features.h"
#include "guarded/feature_list.h"
#include "platform/cpuid.h"
#include "platform/win32.h"

namespace pibench {

std::uint64_t processor_features = 0;

std::uint64_t determine_processor_features() {
  if (processor_features == 0) {
    const cpuid_registers leaf0 = read_cpuid(0);
    // Leaf 1 is not read where it does not exist, nor for a vendor whose bits are not trusted.
    const cpuid_registers leaf1 =
        leaf0.eax >= 1 && is_genuine_intel(leaf0) ? read_cpuid(1) : cpuid_registers{};
    processor_features = features_from_cpuid(leaf0, leaf1);
  }
  return processor_features;
}

void check_processor(std::uint64_t required) {
  const std::uint64_t features = determine_processor_features();
  if ((required & ~features) == 0) return;
  char list[feature_list_capacity];
  missing_feature_list(required & ~features, list, sizeof list);
  runtime_printf(refusal_format, list);
  std::exit(1);
}

}  // namespace pibench
