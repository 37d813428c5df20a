// The second step of the guarded start-up: invalid operations, divisions by zero and overflows
// stop the process instead of quietly producing NaN or infinity. Denormal operands, underflow and
// inexact results stay masked: the computation produces inexact results on every term.
#pragma once

#include <cstdint>

namespace pibench {

// x87 control word: bits 0-5 are the exception masks (invalid, denormal, zero-divide, overflow,
// underflow, precision); a set bit masks. 0x32 masks denormal, underflow and precision only.
inline constexpr std::uint16_t x87_mask_bits = 0x003F;
inline constexpr std::uint16_t x87_guarded_masks = 0x0032;

// MXCSR: bits 0-5 are the sticky exception flags, bits 7-12 the masks in the same order as the
// x87's. 0x1900 masks denormal, underflow and precision only. Bit 6 (denormals are zero), bits
// 13-14 (rounding) and bit 15 (flush to zero) are left as they are.
inline constexpr std::uint32_t mxcsr_flag_bits = 0x003F;
inline constexpr std::uint32_t mxcsr_mask_bits = 0x1F80;
inline constexpr std::uint32_t mxcsr_guarded_masks = 0x1900;

// The control word with the six masks replaced by the guarded ones; precision control, rounding
// control and every other bit kept.
constexpr std::uint16_t guarded_x87_control_word(std::uint16_t old) {
  return static_cast<std::uint16_t>((old & ~x87_mask_bits) | x87_guarded_masks);
}

// MXCSR with the six flags cleared and the six masks replaced by the guarded ones; everything
// else kept.
constexpr std::uint32_t guarded_mxcsr(std::uint32_t old) {
  return (old & ~(mxcsr_flag_bits | mxcsr_mask_bits)) | mxcsr_guarded_masks;
}

// Clears pending x87 exceptions first (an unmasked exception whose flag is already set would
// fire at the next x87 instruction), then loads both new control values.
void arm_floating_point_traps();

}  // namespace pibench
