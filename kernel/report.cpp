#include "kernel/report.h"

#include <cstdio>

#include "platform/win32.h"

namespace pibench {

int write_report(double pi, std::uint32_t elapsed) { return write_report(pi, elapsed, "error"); }

int write_report(double pi, std::uint32_t elapsed, const char* program) {
  // stdout is fully buffered when it is a file or a pipe, so a full disk only shows at the flush.
  const int written = runtime_printf(report_format, pi, static_cast<unsigned>(elapsed));
  if (written < 0 || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "%s: the report line could not be written to standard output\n", program);
    return 1;
  }
  return 0;
}

}  // namespace pibench
