#include "platform/cpuid.h"

#include <cpuid.h>

namespace pibench {

cpuid_registers read_cpuid(std::uint32_t leaf, std::uint32_t subleaf) {
  cpuid_registers r{};
  __cpuid_count(leaf, subleaf, r.eax, r.ebx, r.ecx, r.edx);
  return r;
}

std::uint64_t read_xcr0() {
  std::uint32_t low = 0, high = 0;
  // xgetbv with ecx = 0, spelled as bytes so that no -mxsave is needed to assemble it.
  __asm__ volatile(".byte 0x0f, 0x01, 0xd0" : "=a"(low), "=d"(high) : "c"(0));
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

}  // namespace pibench
