// The floating-point control and status registers, one instruction each. GNU inline assembly, so
// the same code builds with GCC and Clang on Linux and with MinGW-w64 for Windows.
#pragma once

#include <cstdint>

namespace pibench {

// Clears the x87 exception flags and the exception-summary and busy bits of the status word,
// without first raising any pending unmasked exception (the no-wait form).
inline void x87_clear_exceptions() { __asm__ volatile("fnclex" ::: "memory"); }

inline std::uint16_t read_x87_control_word() {
  std::uint16_t word;
  __asm__ volatile("fnstcw %0" : "=m"(word));
  return word;
}

inline void write_x87_control_word(std::uint16_t word) {
  __asm__ volatile("fldcw %0" : : "m"(word) : "memory");
}

inline std::uint16_t read_x87_status_word() {
  std::uint16_t word;
  __asm__ volatile("fnstsw %0" : "=m"(word));
  return word;
}

inline std::uint32_t read_mxcsr() {
  std::uint32_t value;
  __asm__ volatile("stmxcsr %0" : "=m"(value));
  return value;
}

inline void write_mxcsr(std::uint32_t value) {
  __asm__ volatile("ldmxcsr %0" : : "m"(value) : "memory");
}

}  // namespace pibench
