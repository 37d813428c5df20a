#include "isa/features.h"
#include "platform/hwcap.h"

namespace pibench {
namespace {

// Linux's AT_HWCAP bits for 64-bit ARM (asm/hwcap.h), spelled out so that the decision needs no
// system header and compiles for its tests anywhere.
constexpr std::uint64_t hwcap_fp = 1u << 0;
constexpr std::uint64_t hwcap_asimd = 1u << 1;

}  // namespace

isa_set isa_from_registers(const isa_registers& registers) {
  const std::uint64_t both = hwcap_fp | hwcap_asimd;
  return (registers.hwcap & both) == both ? isa_asimd : 0;
}

isa_registers read_isa_registers() { return {read_hwcap()}; }

}  // namespace pibench
