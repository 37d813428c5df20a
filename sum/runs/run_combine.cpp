#include "sum/runs/run_combine.h"

#include "sum/base/crossings.h"

namespace pibench {
namespace {

constexpr std::int64_t binade_units = std::int64_t{1} << 53;

// Whether the sum may join others at all: it kept its ties and was not cut short by its room.
bool whole(const run_sum& s) { return s.ties_kept() && s.out_of_room == 0; }

}  // namespace

bool join_run_sums(run_sum& into, const run_sum& next) {
  if (!whole(into) || !whole(next)) return false;
  if (next.begin >= next.end) {  // nothing but its evaluations
    into.evaluated += next.evaluated;
    return true;
  }
  if (into.begin < into.end && next.begin != into.end) return false;
  if (into.tie_groups + next.tie_groups > static_cast<std::int64_t>(run_sum::tie_capacity)) {
    return false;
  }
  // No binade holds more: such a sum would never be added whole, and the words stay far from
  // overflowing (each sum's are below 2^62).
  const std::int64_t had = into.units + into.tie_terms;
  const std::int64_t adds = next.units + next.tie_terms;
  if (had > binade_units || adds > binade_units - had) return false;
  for (std::int64_t g = 0; g < next.tie_groups; ++g) {
    tie_record record = next.ties[static_cast<std::size_t>(g)];
    record.before += into.units;
    into.ties[static_cast<std::size_t>(into.tie_groups++)] = record;
  }
  if (into.begin >= into.end) into.begin = next.begin;
  into.end = next.end;
  into.units += next.units;
  into.evaluated += next.evaluated;
  into.tie_terms += next.tie_terms;
  return true;
}

std::vector<run_join> combine_runs(std::span<const run_item> items, std::size_t first,
                                   std::span<const run_sum> results,
                                   std::span<const std::int64_t> crossings, std::int64_t n) {
  std::vector<run_join> joins;
  bool open = false;  // the last join may take the next item
  for (std::size_t k = 0; k < results.size(); ++k) {
    const run_item& item = items[first + k];
    const run_sum& sum = results[k];
    const auto at = static_cast<std::int64_t>(first + k);
    const bool joinable =
        whole(sum) && (sum.begin >= sum.end ||
                       inside_binade_estimate(item.binade, sum.begin, sum.end, crossings, n));
    if (joinable && open) {
      const run_item& before = items[first + k - 1];
      if (before.binade == item.binade && before.by_runs == item.by_runs &&
          join_run_sums(joins.back().sum, sum)) {
        joins.back().last = at + 1;
        continue;
      }
    }
    joins.push_back({at, at + 1, sum});
    open = joinable;
  }
  return joins;
}

}  // namespace pibench
