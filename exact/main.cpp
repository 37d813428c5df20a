// pi_exact: the strict left-to-right sum of pi_serial, bit for bit, by either method of the exact
// sum (sum/exact_sum.h): every term, in independent pieces on a team of threads joined by one
// ordered pass, or only the terms where the rounded term changes, on a team sized to the work and
// joined by one walk in index order.
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "exact/arguments.h"
#include "exact/details.h"
#include "exact/options.h"
#include "exact/output.h"
#include "exact/progress.h"
#include "kernel/report.h"
#include "platform/native_text.h"
#include "platform/precise_clock.h"
#include "platform/terminal.h"
#include "platform/win32.h"
#include "sum/exact_sum.h"

namespace pibench {
namespace {

constexpr char program[] = "pi_exact";

const program_text help_text{
    program,
    "Computes pi as the midpoint-rule integral of 4/(1+x^2) over [0, 1] with exactly\n"
    "the bits of pi_serial's strict left-to-right sum, in independent items on a\n"
    "team of threads.",
    "By terms the team has OMP_NUM_THREADS threads, or one per processor when that\n"
    "is unset, within OMP_THREAD_LIMIT, four a processor and the work, and a run of\n"
    "more than two seconds shows its progress on standard error when that is a\n"
    "terminal. By runs the team has only as many of those threads as the work needs,\n"
    "and the run is over too soon for a progress line. Where the system gives fewer\n"
    "threads the team is smaller; the bits are the same on any team and by either\n"
    "method.\n"
    "\n"
    "Exit status: 0 done, 1 the output could not be written or the sum did not fit\n"
    "in memory, 2 a wrong command line.\n"};

int compute_and_report(const exact_options& options) {
  report_target target(program, options.output);
  if (!target.ok()) return 1;
  const exact_paths paths = exact_sum_paths();
  const double width = interval_width(options.intervals);
  progress_meter meter(stderr_is_terminal());
  const std::uint32_t start_tick = GetTickCount();
  const sum_outcome run =
      exact_sum(options.method, options.intervals, width, meter.hook(), precise_count);
  const std::uint32_t end_tick = GetTickCount();
  meter.finish();
  const double pi = run.result.sum * width;
  return target.write(
      pi, elapsed_ms(start_tick, end_tick),
      options.details
          ? details_lines({options.intervals, run.threads, paths.piece, run.result.sum, pi,
                           run.result.added_singly, method_name(options.method),
                           run.result.evaluated, run.result.summed_again,
                           seconds_of(run.phases, precise_counts_per_second()), paths.boundary})
          : std::string());
}

int run(const std::vector<std::string>& args) {
  const parsed_options parsed = parse_options(help_text, args);
  switch (parsed.what) {
    case parsed_options::outcome::help:
      return write_lines(program, "the help", parsed.text);
    case parsed_options::outcome::version:
      return write_lines(program, "the version", parsed.text);
    case parsed_options::outcome::refused:
      write_message(parsed.text);
      return 2;
    case parsed_options::outcome::run:
      break;
  }
  return compute_and_report(parsed.options);
}

}  // namespace
}  // namespace pibench

extern "C" int wmain(int argc, wchar_t* argv[]) {
  try {
    return pibench::run(pibench::narrow_arguments(argc, argv));
  } catch (const std::bad_alloc&) {
    // The plan, the results or the command line did not fit (a memory limit, or more intervals
    // than the machine holds the plan of). The output's temporary went with its target, as the
    // stack unwound.
    std::fprintf(stderr, "%s: not enough memory for the sum\n", pibench::program);
    return 1;
  }
}
