#include "sum/terms/team_sum.h"

#include <omp.h>

#include <atomic>
#include <cstddef>

#include "sum/base/binade.h"
#include "sum/base/piece_sum.h"

namespace pibench {

int sum_pieces(std::span<const plan_item> plan, std::span<piece_result> results, double width,
               const progress_hook& progress) {
  std::int64_t total = 0;
  for (const plan_item& item : plan) {
    if (item.is_piece()) total += item.end - item.begin;
  }
  const auto count = static_cast<std::ptrdiff_t>(plan.size());
  std::atomic<std::int64_t> done{0};
  int team = 1;
#pragma omp parallel default(none) shared(plan, results, width, progress, total, count, done, team)
  {
#pragma omp master
    team = omp_get_num_threads();
    // Pieces are of equal length but not of equal cost (some hold divisions that take longer), and
    // the team may share the machine: a dynamic schedule of a few pieces at a time keeps every
    // thread busy to the end.
#pragma omp for schedule(dynamic, 4)
    for (std::ptrdiff_t k = 0; k < count; ++k) {
      const plan_item& item = plan[static_cast<std::size_t>(k)];
      if (!item.is_piece()) continue;
      results[static_cast<std::size_t>(k)] =
          piece_sum(item.begin, item.end, width, binade_base(item.binade));
      const std::int64_t now = done += item.end - item.begin;
      if (progress && omp_get_thread_num() == 0) progress(now, total);
    }
  }
  return team;
}

}  // namespace pibench
