/*
 * Computes a segment for each run item, serially or on an OpenMP team sized by the items' total
 * weight. An item is summed either as one piece or by runs between two searched boundaries. Each
 * result depends only on its own item, n and width, so scheduling cannot change it.
 */
#include "exact/run_team.h"

#include <omp.h>

#include <cstddef>

#include "exact/binade.h"
#include "exact/boundary_search.h"
#include "exact/piece_sum.h"
#include "exact/run_levels.h"

namespace pibench {

run_segment sum_item(const run_item& item, std::int64_t n, double width) {
  const double spacing = binade_spacing(item.binade);
  if (!item.by_runs) {
    run_segment out;
    out.begin = item.begin;
    out.end = item.end;
    out.evaluated = item.end - item.begin;
    const piece_result piece = piece_sum(item.begin, item.end, width, binade_base(item.binade));
    const double units = piece.sum / spacing;  // exact: a multiple of the spacing
    // Written as a negated comparison so that a NaN is refused too, before the conversion to an
    // integer.
    if (piece.tie || !(units < 0x1p62)) {
      out.tie_groups = run_segment::tie_capacity + 1;  // not to be added whole
    } else {
      out.units = static_cast<std::int64_t>(units);
    }
    return out;
  }
  std::int64_t evaluated = 0;
  // Searching all of 0 to n spares the item any need of its neighbours' results.
  const boundary_bracket all{0, n};
  const std::int64_t begin =
      find_boundary(level_midpoint(item.top, spacing), all, width, evaluated);
  const std::int64_t end =
      find_boundary(level_midpoint(item.bottom, spacing), all, width, evaluated);
  run_segment out =
      sum_runs(begin, item.top, item.bottom, end, std::int64_t{1} << 62, spacing, width);
  // Adds the evaluations spent on both boundary searches to those of the runs.
  out.evaluated += evaluated;
  return out;
}

// A weight of 2.5 times evaluations_per_thread wants 3 threads; with most at 2 it gets 2.
int team_for(std::int64_t weight, int most) {
  const std::int64_t wanted = weight / evaluations_per_thread + 1;
  return static_cast<int>(wanted < most ? wanted : most);
}

int sum_run_items(std::span<const run_item> items, std::span<run_segment> results, std::int64_t n,
                  double width) {
  std::int64_t weight = 0;
  for (const run_item& item : items) weight += item.weight;
  const int team = team_for(weight, omp_get_max_threads());
  const auto count = static_cast<std::ptrdiff_t>(items.size());
  if (team <= 1) {
    for (std::ptrdiff_t k = 0; k < count; ++k) {
      const auto at = static_cast<std::size_t>(k);
      results[at] = sum_item(items[at], n, width);
    }
    return 1;
  }
  int granted = team;
#pragma omp parallel num_threads(team) default(none) \
    shared(items, results, n, width, count, granted)
  {
#pragma omp master
    // The runtime may grant fewer threads than requested; the region's closing barrier makes this
    // write visible to the return.
    granted = omp_get_num_threads();
#pragma omp for schedule(dynamic, 1)
    for (std::ptrdiff_t k = 0; k < count; ++k) {
      const auto at = static_cast<std::size_t>(k);
      results[at] = sum_item(items[at], n, width);
    }
  }
  return granted;
}

}  // namespace pibench
