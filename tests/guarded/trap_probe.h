// One floating-point operation, performed either with the floating-point state a plain program
// starts with or after the guarded start-up, on the thread that ran the start-up or on a worker
// thread of the guarded parallel program's region. Built both into the death tests and into the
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

// The thread that performs the operation. A worker is the second thread of a team of two in
// parallel_sum's region, started before the start-up (as a runtime that keeps its threads has
// them from an earlier region), so it holds the state the process started with whatever a new
// thread inherits here; when guarded it performs the operation after the guarded program's thread
// start, the one step that can arm it.
enum class on { main_thread, worker };

// Performs the named operation, after guarded_startup() when `guarded`, prints its result on
// stdout and returns 0. Returns 2 for an unknown name, and 3 when the OpenMP runtime grants no
// second thread or does not keep the one it started before. A trapped operation does not return.
int run(std::string_view name, bool guarded, on thread = on::main_thread);

}  // namespace pibench::probe
