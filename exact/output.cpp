#include "exact/output.h"

#include <cstdio>

namespace pibench {

int write_lines(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    std::fputs("error: the details could not be written to standard output\n", stderr);
    return 1;
  }
  return 0;
}

}  // namespace pibench
