#include "cluster/cluster_program.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cluster/agreement.h"
#include "cluster/cluster_details.h"
#include "cluster/place.h"
#include "cluster/rank_hosts.h"
#include "cluster/rank_sum.h"
#include "cluster/sleeping_wait.h"
#include "exact/arguments.h"
#include "exact/options.h"
#include "exact/output.h"
#include "exact/progress.h"
#include "kernel/report.h"
#include "platform/native_text.h"
#include "platform/precise_clock.h"
#include "platform/terminal.h"
#include "platform/win32.h"
#include "sum/base/strict_sum.h"
#include "sum/exact_sum.h"

namespace pibench {
namespace {

constexpr char program[] = "pi_cluster";

int compute_and_report(const place& here, const exact_options& options, report_target& target) {
  const exact_paths paths = exact_sum_paths();
  const std::int64_t n = options.intervals;
  const double width = interval_width(n);
  progress_meter meter(here.is_root() && stderr_is_terminal());

  // The clock runs from when every rank is ready until the ordered pass is done, as pi_exact's
  // runs from before its plan to after its pass.
  MPI_Barrier(here.comm);
  cluster_readings at;
  at.start = precise_count();
  const std::uint32_t start_tick = GetTickCount();
  const std::vector<std::int64_t> crossings = agreed_crossings(here, options.method, n, width);
  at.agreed = precise_count();
  const rank_work work =
      sum_on_ranks(here, options.method, n, width, crossings, meter, start_tick, precise_count, at);
  at.end = precise_count();
  const std::uint32_t end_tick = GetTickCount();
  meter.finish();

  // Every rank agrees on whether to gather these: the verdict was broadcast.
  std::vector<rank_details> ranks;
  if (options.details) ranks = gathered_ranks(here, work.threads, work.share_ms, work.shares);
  if (!here.is_root()) return 0;

  const double pi = work.sum.sum * width;
  std::string details;
  if (options.details) {
    int all_threads = 0;
    for (const rank_details& rank : ranks) all_threads += rank.threads;
    details =
        cluster_details_lines({n, all_threads, paths.piece, work.sum.sum, pi, work.sum.added_singly,
                               method_name(options.method), work.sum.evaluated,
                               work.sum.summed_again, std::nullopt, paths.boundary},
                              {work.gathered_results, work.gathered_bytes}, ranks,
                              cluster_time_lines(at, precise_counts_per_second()));
  }
  return target.write(pi, elapsed_ms(start_tick, end_tick), details);
}

int agree_and_compute(const place& here, int thread_level, const std::vector<std::string>& args) {
  // The teams never call MPI, but they are threads: MPI must allow them beside the calling one.
  if (thread_level < MPI_THREAD_FUNNELED) {
    throw std::runtime_error("MPI does not allow threads beside the one that calls it");
  }
  const parsed_options parsed = agreed_verdict(here, args);
  switch (parsed.what) {
    case parsed_options::outcome::help:
      return here.is_root() ? write_lines(program, "the help", parsed.text) : 0;
    case parsed_options::outcome::version:
      return here.is_root() ? write_lines(program, "the version", parsed.text) : 0;
    case parsed_options::outcome::refused:
      if (here.is_root()) write_message(parsed.text);
      return 2;
    case parsed_options::outcome::run:
      break;
  }
  // Only rank 0 writes; every rank hears whether it could open the file, before any work. The
  // open may block (a FIFO without a reader, a hung mount) for as long as it likes: the others
  // wait for its word asleep.
  report_target target(program, here.is_root() ? parsed.options.output : std::string());
  int opened = target.ok() ? 1 : 0;
  MPI_Request heard = MPI_REQUEST_NULL;
  MPI_Ibcast(&opened, 1, MPI_INT, root, here.comm, &heard);
  wait_sleeping(heard);
  if (opened == 0) return 1;
  const int status = compute_and_report(here, parsed.options, target);
  // A rank whose part is done would otherwise go on to MPI's end while others still sum, and
  // wait there polling five times as often as asleep here (150 against 30 ms of a processor a
  // second, measured); rank 0 comes last, its report written, whatever its status.
  MPI_Request everyone_done = MPI_REQUEST_NULL;
  MPI_Ibarrier(here.comm, &everyone_done);
  wait_sleeping(everyone_done);
  return status;
}

}  // namespace

int cluster_program(MPI_Comm comm, int thread_level, int argc, const wchar_t* const argv[]) {
  place here{comm, 0, 1};
  MPI_Comm_rank(comm, &here.rank);
  MPI_Comm_size(comm, &here.ranks);
  // A failed MPI call never gets here: MPI's default handler already ends the job. Whatever does
  // has unwound the rank's work first (its team's helpers gone, rank 0's temporary removed).
  const auto abort_job = [&](const char* why) {
    std::fprintf(stderr, "%s: rank %d: %s\n", program, here.rank, why);
    std::fflush(stderr);
    MPI_Abort(comm, 1);
    return 1;
  };
  try {
    return agree_and_compute(here, thread_level, narrow_arguments(argc, argv));
  } catch (const std::bad_alloc&) {
    return abort_job("not enough memory for its share of the sum");
  } catch (const std::exception& error) {
    return abort_job(error.what());
  }
}

}  // namespace pibench
