#include "sum/runs/run_team.h"

#include <omp.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>

#include "sum/base/binade.h"
#include "sum/base/helper_pool.h"
#include "sum/base/piece_sum.h"
#include "sum/runs/internal/boundary_search.h"
#include "sum/runs/internal/run_levels.h"

namespace pibench {

run_sum sum_item(const run_item& item, std::int64_t n, double width) {
  const double spacing = binade_spacing(item.binade);
  if (!item.by_runs) {
    run_sum out;
    out.begin = item.begin;
    out.end = item.end;
    out.evaluated = item.end - item.begin;
    const piece_result piece = piece_sum(item.begin, item.end, width, binade_base(item.binade));
    const double units = piece.sum / spacing;  // exact: a multiple of the spacing
    if (piece.tie || !(units < 0x1p62)) {
      out.tie_groups = run_sum::tie_capacity + 1;  // not to be added whole
    } else {
      out.units = static_cast<std::int64_t>(units);
    }
    return out;
  }
  std::int64_t evaluated = 0;
  const boundary_bracket all{0, n};
  const std::int64_t begin =
      find_boundary(level_midpoint(item.top, spacing), all, width, evaluated);
  const std::int64_t end =
      find_boundary(level_midpoint(item.bottom, spacing), all, width, evaluated);
  run_sum out = sum_runs(begin, item.top, item.bottom, end, std::int64_t{1} << 62, spacing, width);
  out.evaluated += evaluated;
  return out;
}

int team_for(std::int64_t weight, int most) {
  const std::int64_t wanted = weight / evaluations_per_thread + 1;
  return static_cast<int>(wanted < most ? wanted : most);
}

namespace {

// What the team shares. Helpers hold it alive, so that one that comes too late to find work can
// still look at it after the caller has moved on: it then finds no item left and touches nothing
// else.
struct shared_work {
  std::span<const run_item> items;
  std::span<run_sum> results;
  std::int64_t n;
  double width;
  std::atomic<std::size_t> next{0};  // the next item to claim
  std::atomic<std::size_t> done{0};  // items finished
  std::atomic<int> helpers{0};       // threads beside the caller that claimed an item
};

// Claims and sums items until none are left; returns how many this thread summed.
std::size_t work_through(shared_work& work) {
  std::size_t summed = 0;
  for (std::size_t k = work.next++; k < work.items.size(); k = work.next++, ++summed) {
    work.results[k] = sum_item(work.items[k], work.n, work.width);
    work.done.fetch_add(1, std::memory_order_release);
  }
  return summed;
}

}  // namespace

int sum_run_items(std::span<const run_item> items, std::span<run_sum> results, std::int64_t n,
                  double width) {
  std::int64_t weight = 0;
  for (const run_item& item : items) weight += item.weight;
  const int team = team_for(weight, omp_get_max_threads());
  if (team <= 1) {
    for (std::size_t k = 0; k < items.size(); ++k) results[k] = sum_item(items[k], n, width);
    return 1;
  }
  // The calling thread works from the start; the others help as they come. It waits for the items
  // being summed, never for a thread that has yet to start: on a busy machine a woken thread may
  // wait milliseconds for a processor, longer than the whole sum.
  const auto work = std::make_shared<shared_work>();
  work->items = items;
  work->results = results;
  work->n = n;
  work->width = width;
  const std::uint64_t ticket = offer_help(team - 1, [work] {
    if (work->next.load() < work->items.size()) {
      ++work->helpers;
      work_through(*work);
    }
  });
  work_through(*work);
  withdraw_help(ticket);
  while (work->done.load(std::memory_order_acquire) < items.size()) std::this_thread::yield();
  return 1 + work->helpers.load();
}

}  // namespace pibench
