#include "tests/guarded/trap_probe.h"

#include <cfloat>
#include <cstdio>

#include "guarded/startup.h"

namespace pibench::probe {
namespace {

// Operands go through volatile so that the compiler cannot fold the operation away or move it
// before the start-up.
volatile double zero = 0.0, one = 1.0, two = 2.0, three = 3.0, largest = DBL_MAX,
                smallest_normal = DBL_MIN, smallest_denormal = DBL_TRUE_MIN;
volatile long double long_zero = 0.0L, long_one = 1.0L;

double perform(std::string_view name, bool& known) {
  known = true;
  if (name == "divide-by-zero") return one / zero;
  if (name == "invalid") return zero / zero;
  if (name == "overflow") return largest * two;
  if (name == "x87-divide-by-zero") {
    volatile long double quotient = long_one / long_zero;
    return static_cast<double>(quotient);  // an unmasked x87 fault is taken here at the latest
  }
  if (name == "underflow") return smallest_normal * smallest_normal;
  if (name == "denormal") return smallest_denormal * one;
  if (name == "inexact") return one / three;
  known = false;
  return 0.0;
}

}  // namespace

int run(std::string_view name, bool guarded) {
  if (guarded) guarded_startup();
  bool known = false;
  const double result = perform(name, known);
  if (!known) {
    std::fprintf(stderr, "unknown operation\n");
    return 2;
  }
  std::printf("%g\n", result);
  if (guarded) guarded_shutdown();
  return 0;
}

}  // namespace pibench::probe
