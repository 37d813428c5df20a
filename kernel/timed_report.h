// The measured part of every program, in the order that makes the time honest: the start tick
// immediately before the summation (a parallel summation starts its threads inside it, so their
// start-up is measured), the end tick as soon as it is done. The block sum's path is chosen before
// the start tick, so that reading the processor's identity is not measured.
#pragma once

#include <cstdint>

#include "kernel/block_sum.h"
#include "kernel/integration.h"
#include "kernel/report.h"
#include "platform/win32.h"

namespace pibench {

// Runs summation() (which returns the sum of all interval_count terms), reports pi and the elapsed
// milliseconds, and returns the exit status.
template <class Summation>
int timed_report(Summation summation) {
  block_sum_path();
  const std::uint32_t start_tick = GetTickCount();
  const double sum = summation();
  const std::uint32_t end_tick = GetTickCount();
  const double pi = sum * step;
  return write_report(pi, elapsed_ms(start_tick, end_tick));
}

}  // namespace pibench
