#include "cluster/cluster_run.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <span>
#include <stdexcept>
#include <string>

#include "cluster/cluster_details.h"
#include "cluster/cluster_help.h"
#include "cluster/gather.h"
#include "cluster/gather_results.h"
#include "cluster/share.h"
#include "cluster/sleeping_wait.h"
#include "cluster/verdict.h"
#include "exact/options.h"
#include "exact/output.h"
#include "exact/progress.h"
#include "kernel/report.h"
#include "platform/terminal.h"
#include "platform/win32.h"
#include "sum/base/piece_sum.h"
#include "sum/exact_sum.h"
#include "sum/runs/run_plan.h"
#include "sum/runs/run_team.h"
#include "sum/runs/run_walk.h"
#include "sum/terms/ordered_pass.h"
#include "sum/terms/plan.h"
#include "sum/terms/team_sum.h"

namespace pibench {
namespace {

constexpr int root = 0;
constexpr char program[] = "pi_cluster";

struct place {
  MPI_Comm comm;
  int rank;
  int ranks;
  bool is_root() const { return rank == root; }
};

// Rank 0's verdict on every rank; only rank 0 keeps the text that goes with it.
parsed_options agreed_verdict(const place& here, const std::vector<std::string>& args) {
  parsed_options parsed;
  if (here.is_root()) parsed = parse_options(cluster_help(), args);
  verdict_words words = encode_verdict(parsed);
  MPI_Bcast(words.data(), static_cast<int>(words.size()), MPI_INT64_T, root, here.comm);
  return here.is_root() ? parsed : decode_verdict(words);
}

// The crossings from rank 0's tan and atan: another node's libm may round them differently, and
// every rank must cut the same plan.
std::vector<std::int64_t> agreed_crossings(const place& here, std::int64_t n, double width) {
  std::vector<std::int64_t> crossings;
  if (here.is_root()) crossings = estimate_crossings(n, width);
  std::int64_t count = static_cast<std::int64_t>(crossings.size());
  MPI_Bcast(&count, 1, MPI_INT64_T, root, here.comm);
  crossings.resize(static_cast<std::size_t>(count));
  MPI_Bcast(crossings.data(), static_cast<int>(count), MPI_INT64_T, root, here.comm);
  return crossings;
}

// Every rank's host, team and time, on rank 0 (empty elsewhere); shares[r] is rank r's indices,
// known on rank 0.
std::vector<rank_details> gathered_ranks(const place& here, int threads, std::uint32_t ms,
                                         const std::vector<term_range>& shares) {
  const int mine[2] = {threads, static_cast<int>(ms)};
  char host[MPI_MAX_PROCESSOR_NAME] = {};
  int length = 0;
  MPI_Get_processor_name(host, &length);
  const auto all = static_cast<std::size_t>(here.is_root() ? here.ranks : 0);
  std::vector<int> numbers(all * 2);
  std::vector<char> hosts(all * MPI_MAX_PROCESSOR_NAME);
  MPI_Gather(mine, 2, MPI_INT, numbers.data(), 2, MPI_INT, root, here.comm);
  MPI_Gather(host, MPI_MAX_PROCESSOR_NAME, MPI_CHAR, hosts.data(), MPI_MAX_PROCESSOR_NAME, MPI_CHAR,
             root, here.comm);
  std::vector<rank_details> ranks(all);
  for (std::size_t r = 0; r < all; ++r) {
    const char* name = &hosts[r * MPI_MAX_PROCESSOR_NAME];
    ranks[r] = {std::string(name, strnlen(name, MPI_MAX_PROCESSOR_NAME)), numbers[2 * r], shares[r],
                static_cast<std::uint32_t>(numbers[2 * r + 1])};
  }
  return ranks;
}

// What a rank's part of the sum leaves: on rank 0 the ordered sum and every rank's indices.
struct rank_work {
  ordered_sum sum;
  int threads = 1;
  std::uint32_t share_ms = 0;  // from the start to the end of the rank's own share
  std::vector<term_range> shares;
};

rank_work sum_by_terms(const place& here, std::int64_t n, double width,
                       const std::vector<std::int64_t>& crossings, progress_meter& meter,
                       std::uint32_t start_tick) {
  const std::vector<span> plan = make_plan(n, crossings);
  const std::vector<std::size_t> bounds = share_bounds(plan, here.ranks);
  const gather_layout layout = layout_of(bounds);
  const auto first = bounds[static_cast<std::size_t>(here.rank)];
  const auto last = bounds[static_cast<std::size_t>(here.rank) + 1];
  const std::span<const span> share = std::span(plan).subspan(first, last - first);
  // The root sums its share straight into its slots of the whole plan's results.
  std::vector<piece_result> results(here.is_root() ? plan.size() : share.size());
  const std::span<piece_result> mine =
      std::span(results).subspan(here.is_root() ? first : 0, share.size());
  rank_work work;
  work.threads = sum_pieces(share, mine, width, meter.hook());
  work.share_ms = elapsed_ms(start_tick, GetTickCount());

  gather_results(here.comm, root, layout, results);
  if (!here.is_root()) return work;
  work.sum = ordered_pass(plan, results, width);
  for (int r = 0; r < here.ranks; ++r) {
    const auto at = static_cast<std::size_t>(r);
    work.shares.push_back(terms_of(plan, bounds[at], bounds[at + 1]));
  }
  return work;
}

// The runs method: the ranks share the items (chunks of levels, pieces of terms) of one plan.
rank_work sum_by_runs(const place& here, std::int64_t n, double width,
                      const std::vector<std::int64_t>& crossings, progress_meter& meter,
                      std::uint32_t start_tick) {
  const std::vector<run_item> items = make_run_plan(n, width, crossings);
  // As in pi_exact: where no stretch is worth summing by runs, the terms method's plan (every
  // rank makes the same items, so every rank decides alike).
  if (!has_runs(items)) return sum_by_terms(here, n, width, crossings, meter, start_tick);
  const std::vector<std::size_t> bounds = item_share_bounds(items, here.ranks);
  const gather_layout layout = layout_of(bounds);
  const auto first = bounds[static_cast<std::size_t>(here.rank)];
  const auto last = bounds[static_cast<std::size_t>(here.rank) + 1];
  const std::span<const run_item> share = std::span(items).subspan(first, last - first);
  std::vector<run_segment> results(here.is_root() ? items.size() : share.size());
  const std::span<run_segment> mine =
      std::span(results).subspan(here.is_root() ? first : 0, share.size());
  rank_work work;
  work.threads = sum_run_items(share, mine, n, width);
  work.share_ms = elapsed_ms(start_tick, GetTickCount());

  gather_segments(here.comm, root, layout, results);
  if (!here.is_root()) return work;
  work.sum = walk_runs(n, width, items, results);
  // A rank's indices: from its first item's start to its last one's end (the items of
  // neighbouring binades overlap, so the ranks' indices may too).
  for (int r = 0; r < here.ranks; ++r) {
    term_range range;
    for (std::size_t k = bounds[static_cast<std::size_t>(r)];
         k < bounds[static_cast<std::size_t>(r) + 1]; ++k) {
      if (results[k].begin >= results[k].end) continue;
      range.first = range.empty() ? results[k].begin : std::min(range.first, results[k].begin);
      range.last = std::max(range.last, results[k].end - 1);
    }
    work.shares.push_back(range);
  }
  return work;
}

int run(const place& here, const exact_options& options, report_target& target) {
  const char* path = select_piece_sum();
  const std::int64_t n = options.intervals;
  const double width = interval_width(n);
  progress_meter meter(here.is_root() && stderr_is_terminal());

  // The clock runs from when every rank is ready until the ordered pass is done, as pi_exact's
  // runs from before its plan to after its pass.
  MPI_Barrier(here.comm);
  const std::uint32_t start_tick = GetTickCount();
  const std::vector<std::int64_t> crossings = agreed_crossings(here, n, width);
  const rank_work work = options.method == sum_method::runs
                             ? sum_by_runs(here, n, width, crossings, meter, start_tick)
                             : sum_by_terms(here, n, width, crossings, meter, start_tick);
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
    details = cluster_details_lines({n, all_threads, path, work.sum.sum, pi, work.sum.one_by_one,
                                     method_name(options.method), work.sum.evaluated},
                                    ranks);
  }
  return target.write(pi, elapsed_ms(start_tick, end_tick), details);
}

int agree_and_run(const place& here, int thread_level, const std::vector<std::string>& args) {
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
      if (here.is_root()) std::fprintf(stderr, "%s\n", parsed.text.c_str());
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
  return run(here, parsed.options, target);
}

}  // namespace

int run_cluster(MPI_Comm comm, int thread_level, const std::vector<std::string>& args) {
  place here{comm, 0, 1};
  MPI_Comm_rank(comm, &here.rank);
  MPI_Comm_size(comm, &here.ranks);
  try {
    return agree_and_run(here, thread_level, args);
  } catch (const std::exception& error) {
    // A failed MPI call never gets here: MPI's default handler already ends the job.
    std::fprintf(stderr, "%s: rank %d: %s\n", program, here.rank, error.what());
    std::fflush(stderr);
    MPI_Abort(comm, 1);
    return 1;
  }
}

}  // namespace pibench
