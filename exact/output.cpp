#include "exact/output.h"

#include <cstdio>

namespace pibench {

int write_lines(const std::string& program, const std::string& what, const std::string& text) {
  if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "%s: %s could not be written to standard output\n", program.c_str(),
                 what.c_str());
    return 1;
  }
  return 0;
}

}  // namespace pibench
