// pi_exact: the strict left-to-right sum of pi_serial, bit for bit, computed in independent pieces
// on an OpenMP team and joined by one ordered pass.
#include <cstdio>

#include "exact/arguments.h"
#include "exact/details.h"
#include "exact/exact_sum.h"
#include "exact/options.h"
#include "exact/output.h"
#include "exact/piece_sum.h"
#include "exact/progress.h"
#include "kernel/report.h"
#include "platform/terminal.h"
#include "platform/win32.h"

namespace pibench {
namespace {

int run(const exact_options& options) {
  const char* path = select_piece_sum();
  const double width = interval_width(options.intervals);
  progress_meter meter(stderr_is_terminal());
  const std::uint32_t start_tick = GetTickCount();
  const exact_run run = options.method == sum_method::runs
                            ? exact_sum_by_runs(options.intervals, width)
                            : exact_sum(options.intervals, width, meter.hook());
  const std::uint32_t end_tick = GetTickCount();
  meter.finish();
  const double pi = run.result.sum * width;
  const int status = write_report(pi, elapsed_ms(start_tick, end_tick));
  if (status != 0 || !options.details) return status;
  return write_lines(
      details_lines({options.intervals, run.threads, path, run.result.sum, pi,
                     run.result.one_by_one, method_name(options.method), run.result.evaluated}));
}

}  // namespace
}  // namespace pibench

extern "C" int wmain(int argc, wchar_t* argv[]) {
  using pibench::parsed_options;
  const parsed_options parsed =
      pibench::parse_options("pi_exact", pibench::narrow_arguments(argc, argv));
  switch (parsed.what) {
    case parsed_options::outcome::help:
      return pibench::write_lines(parsed.text);
    case parsed_options::outcome::refused:
      std::fprintf(stderr, "%s\n", parsed.text.c_str());
      return 2;
    case parsed_options::outcome::run:
      break;
  }
  return pibench::run(parsed.options);
}
