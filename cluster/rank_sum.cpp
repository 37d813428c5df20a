#include "cluster/rank_sum.h"

#include <span>
#include <type_traits>

#include "cluster/gather_results.h"
#include "kernel/report.h"
#include "platform/win32.h"
#include "sum/method_plan.h"

namespace pibench {
namespace {

template <class Plan>
rank_work sum_share(const place& here, const Plan& plan, std::int64_t n, double width,
                    std::span<const std::int64_t> crossings, progress_meter& meter,
                    std::uint32_t start_tick, phase_clock clock, cluster_readings& readings) {
  using item = typename Plan::item;
  using result = typename Plan::result;
  using join = typename Plan::joined;
  const std::span<const item> items = plan.items;
  const std::vector<std::size_t> bounds = share_bounds(items, here.ranks);
  const auto first = bounds[static_cast<std::size_t>(here.rank)];
  const auto last = bounds[static_cast<std::size_t>(here.rank) + 1];
  const std::span<const item> share = items.subspan(first, last - first);
  std::vector<result> results(share.size());
  rank_work work;
  readings.planned = clock();
  // By terms rank 0's share starts the plan, and rank 0 walks the ordered pass over it while its
  // team sums: its share holds most one-by-one items (the first binades' crossings lie close
  // together, and at 10^9 on 4 ranks seven of the nine pieces holding a tie), which would
  // otherwise wait for the gather and then be added on one thread.
  ordered_sum passed;
  if constexpr (std::is_same_v<result, piece_result>) {
    work.threads = here.is_root() ? plan.sum_leading(share, results, width, meter.hook(), passed)
                                  : plan.sum(share, results, n, width, meter.hook());
  } else {
    work.threads = plan.sum(share, results, n, width, meter.hook());
  }
  const std::vector<join> mine = plan.combine(first, results, crossings, n);
  work.share_ms = elapsed_ms(start_tick, GetTickCount());
  readings.summed = clock();

  const gathered_joins<join> gathered = gather_joins(here.comm, root, std::span<const join>(mine));
  if (!here.is_root()) return work;
  readings.gathered = clock();
  std::vector<std::int64_t> walked;  // by runs, the exact crossings the walk passed
  if constexpr (std::is_same_v<result, run_sum>) {
    work.sum = plan.join(gathered.joins, n, width, &walked);
  } else {
    // Its own joins travelled too, and are counted among those gathered; its pass is over them.
    const std::span<const join> others =
        std::span<const join>(gathered.joins).subspan(gathered.bounds[1]);
    work.sum = plan.join(others, n, width, passed);
  }
  readings.joined = clock();
  work.gathered_results = static_cast<std::int64_t>(gathered.joins.size());
  work.gathered_bytes = work.gathered_results * static_cast<std::int64_t>(sizeof(join));
  for (int r = 0; r < here.ranks; ++r) {
    const auto at = static_cast<std::size_t>(r);
    if constexpr (std::is_same_v<result, run_sum>) {
      // A joined sum reaches from its first item's start to its last one's end, as those items
      // did, and is cut to where its binade lies; the items of neighbouring binades overlap
      // there, so the ranks' indices may too.
      std::vector<run_sum> sums;
      for (std::size_t k = gathered.bounds[at]; k < gathered.bounds[at + 1]; ++k) {
        const join& joined = gathered.joins[k];
        const int binade = items[static_cast<std::size_t>(joined.first)].binade;
        sums.push_back(within_stretch(joined.sum, binade, walked, n));
      }
      work.shares.push_back(terms_of(std::span<const run_sum>(sums), 0, sums.size()));
    } else {
      work.shares.push_back(terms_of(items, bounds[at], bounds[at + 1]));
    }
  }
  return work;
}

}  // namespace

rank_work sum_on_ranks(const place& here, sum_method method, std::int64_t n, double width,
                       const std::vector<std::int64_t>& crossings, progress_meter& meter,
                       std::uint32_t start_tick, phase_clock clock, cluster_readings& at) {
  // Every rank has the same crossings, so every rank makes the same plan and the same choice.
  return with_method_plan(method, n, width, crossings, [&](const auto& plan) {
    return sum_share(here, plan, n, width, std::span<const std::int64_t>(crossings), meter,
                     start_tick, clock, at);
  });
}

}  // namespace pibench
