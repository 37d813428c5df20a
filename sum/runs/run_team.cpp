#include "sum/runs/run_team.h"

#include <cstddef>

#include "sum/base/binade.h"
#include "sum/base/item_team.h"
#include "sum/base/piece_sum.h"
#include "sum/base/team_size.h"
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

int sum_run_items(std::span<const run_item> items, std::span<run_sum> results, std::int64_t n,
                  double width) {
  std::int64_t weight = 0;
  for (const run_item& item : items) weight += item.weight;
  // A thread an item at most: more would find nothing to claim.
  const int team =
      team_for(weight, team_size(read_team_settings(), static_cast<std::int64_t>(items.size())));
  if (team <= 1) {
    for (std::size_t k = 0; k < items.size(); ++k) results[k] = sum_item(items[k], n, width);
    return 1;
  }
  // The terms method's team, an item a claim: the calling thread works from the start and the
  // others help as they come, so that it never waits for a thread that has yet to start (on a
  // busy machine a woken thread may wait milliseconds for a processor, longer than the whole sum).
  return sum_on_team(items.size(), 1, team - 1,
                     [&](std::size_t begin, std::size_t end) {
                       for (std::size_t k = begin; k < end; ++k) {
                         results[k] = sum_item(items[k], n, width);
                       }
                     })
      .took_part;
}

}  // namespace pibench
