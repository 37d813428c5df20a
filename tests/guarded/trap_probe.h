// One floating-point operation, performed either with the floating-point state a plain program
// starts with or after the guarded start-up. Built both into the death tests and into the
// stand-alone fp_trap_probe program, so that the same operation can be run as a process wherever
// a process is the only way to see how it ends (under an emulator, say).
#pragma once

#include <string_view>

namespace pibench::probe {

// The operations by name; ends_guarded_process says whether the guarded start-up unmasks it.
struct operation {
  const char* name;
  bool ends_guarded_process;
};

inline constexpr operation operations[] = {
    {"divide-by-zero", true},  // 1.0 / 0.0
    {"invalid", true},         // 0.0 / 0.0
    {"overflow", true},        // DBL_MAX * 2.0
    {"x87-divide-by-zero", true},
    {"underflow", false},  // DBL_MIN * DBL_MIN
    {"denormal", false},   // the smallest denormal as an operand
    {"inexact", false},    // 1.0 / 3.0
};

// Performs the named operation, after guarded_startup() when `guarded`, prints its result on
// stdout and returns 0. Returns 2 for an unknown name. A trapped operation does not return.
int run(std::string_view name, bool guarded);

}  // namespace pibench::probe
