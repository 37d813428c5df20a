// The team a test's sums run on: the sums read OMP_NUM_THREADS themselves at each sum
// (sum/base/team_size.h), so a test sets the variable as a user would, between sums.
#pragma once

#include <cstdlib>
#include <string>

#include "platform/processors.h"

namespace pibench::testing {

inline void set_team_threads(int threads) {
  const std::string count = std::to_string(threads);
#if defined(_WIN32)
  _putenv_s("OMP_NUM_THREADS", count.c_str());
#else
  setenv("OMP_NUM_THREADS", count.c_str(), 1);
#endif
}

}  // namespace pibench::testing
