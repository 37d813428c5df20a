#include "sum/terms/team_sum.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstddef>

#include "sum/base/binade.h"
#include "sum/base/item_team.h"
#include "sum/base/piece_sum.h"

namespace pibench {

namespace {

// Pieces are of equal length but not of equal cost (some hold divisions that take longer), and the
// team may share the machine: claims of a few pieces at a time keep every thread busy to the end,
// at one atomic step per claim.
constexpr std::size_t pieces_per_claim = 4;

}  // namespace

int sum_pieces(std::span<const plan_item> plan, std::span<piece_result> results, double width,
               const progress_hook& progress) {
  std::int64_t total = 0;
  for (const plan_item& item : plan) {
    if (item.is_piece()) total += item.end - item.begin;
  }
  std::atomic<std::int64_t> done{0};
  const int team = std::max(omp_get_max_threads(), 1);
  const item_range sum = [&](std::size_t begin, std::size_t end) {
    std::int64_t terms = 0;
    for (std::size_t k = begin; k < end; ++k) {
      const plan_item& item = plan[k];
      if (!item.is_piece()) continue;
      results[k] = piece_sum(item.begin, item.end, width, binade_base(item.binade));
      terms += item.end - item.begin;
    }
    done += terms;
  };
  if (progress) {
    sum_on_team(plan.size(), pieces_per_claim, team - 1, sum,
                [&](std::size_t) { progress(done.load(), total); });
  } else {
    sum_on_team(plan.size(), pieces_per_claim, team - 1, sum);
  }
  return team;
}

}  // namespace pibench
