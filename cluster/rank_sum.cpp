#include "cluster/rank_sum.h"

#include <span>
#include <type_traits>

#include "cluster/gather.h"
#include "cluster/gather_results.h"
#include "kernel/report.h"
#include "platform/win32.h"
#include "sum/method_plan.h"

namespace pibench {
namespace {

template <class Plan>
rank_work sum_share(const place& here, const Plan& plan, std::int64_t n, double width,
                    progress_meter& meter, std::uint32_t start_tick) {
  using item = typename Plan::item;
  using result = typename Plan::result;
  const std::span<const item> items = plan.items;
  const std::vector<std::size_t> bounds = share_bounds(items, here.ranks);
  const gather_layout layout = layout_of(bounds);
  const auto first = bounds[static_cast<std::size_t>(here.rank)];
  const auto last = bounds[static_cast<std::size_t>(here.rank) + 1];
  const std::span<const item> share = items.subspan(first, last - first);
  // The root sums its share straight into its slots of the whole plan's results.
  std::vector<result> results(here.is_root() ? items.size() : share.size());
  const std::span<result> mine =
      std::span(results).subspan(here.is_root() ? first : 0, share.size());
  rank_work work;
  work.threads = plan.sum(share, mine, n, width, meter.hook());
  work.share_ms = elapsed_ms(start_tick, GetTickCount());

  gather_results(here.comm, root, layout, std::span(results));
  if (!here.is_root()) return work;
  work.sum = plan.join(results, n, width);
  for (int r = 0; r < here.ranks; ++r) {
    const auto at = static_cast<std::size_t>(r);
    if constexpr (std::is_same_v<result, run_sum>) {
      // The items of neighbouring binades overlap, so the ranks' indices may too.
      work.shares.push_back(
          terms_of(std::span<const run_sum>(results), bounds[at], bounds[at + 1]));
    } else {
      work.shares.push_back(terms_of(items, bounds[at], bounds[at + 1]));
    }
  }
  return work;
}

}  // namespace

rank_work sum_on_ranks(const place& here, sum_method method, std::int64_t n, double width,
                       const std::vector<std::int64_t>& crossings, progress_meter& meter,
                       std::uint32_t start_tick) {
  // Every rank has the same crossings, so every rank makes the same plan and the same choice.
  return with_method_plan(method, n, width, crossings, [&](const auto& plan) {
    return sum_share(here, plan, n, width, meter, start_tick);
  });
}

}  // namespace pibench
