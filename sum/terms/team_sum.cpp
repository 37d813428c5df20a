#include "sum/terms/team_sum.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>

#include "sum/base/binade.h"
#include "sum/base/item_team.h"
#include "sum/base/piece_sum.h"
#include "sum/base/team_size.h"

namespace pibench {

namespace {

// Pieces are of equal length but not of equal cost (some hold divisions that take longer), and the
// team may share the machine: claims of one piece (2^16 terms, some ten microseconds) keep every
// thread busy to the end, at one atomic step per claim.
constexpr std::size_t pieces_per_claim = 1;

// The team over the plan's pieces; `ready` (if any) is told of each result once it is written, and
// `after_claim` (if any) runs on the caller after each of its claims.
int sum_on_piece_team(std::span<const plan_item> plan, std::span<piece_result> results,
                      double width, const progress_hook& progress, std::atomic<bool>* ready,
                      const std::function<void()>& after_claim) {
  std::int64_t total = 0;
  for (const plan_item& item : plan) {
    if (item.is_piece()) total += item.end - item.begin;
  }
  std::atomic<std::int64_t> done{0};
  // A thread a claim at most: more would find nothing to claim.
  const int team = team_size(read_team_settings(), static_cast<std::int64_t>(plan.size()));
  const item_range sum = [&](std::size_t begin, std::size_t end) {
    std::int64_t terms = 0;
    for (std::size_t k = begin; k < end; ++k) {
      const plan_item& item = plan[k];
      if (!item.is_piece()) continue;
      results[k] = piece_sum(item.begin, item.end, width, binade_base(item.binade));
      if (ready != nullptr) ready[k].store(true, std::memory_order_release);
      terms += item.end - item.begin;
    }
    done += terms;
  };
  team_threads ran;
  if (progress || after_claim) {
    ran = sum_on_team(plan.size(), pieces_per_claim, team - 1, sum, [&](std::size_t) {
      if (after_claim) after_claim();
      if (progress) progress(done.load(), total);
    });
  } else {
    ran = sum_on_team(plan.size(), pieces_per_claim, team - 1, sum);
  }
  return ran.team;
}

}  // namespace

int sum_pieces(std::span<const plan_item> plan, std::span<piece_result> results, double width,
               const progress_hook& progress) {
  return sum_on_piece_team(plan, results, width, progress, nullptr, {});
}

pieces_and_pass::pieces_and_pass(std::span<const plan_item> plan, std::span<piece_result> results,
                                 double width)
    : plan_(plan),
      results_(results),
      width_(width),
      ready_(new std::atomic<bool>[plan.size()]()),
      pass_(plan, width) {}

int pieces_and_pass::sum(const progress_hook& progress) {
  const auto ready = [this](std::size_t k) { return ready_[k].load(std::memory_order_acquire); };
  return sum_on_piece_team(plan_, results_, width_, progress, ready_.get(),
                           [&] { pass_.advance(results_, ready); });
}

ordered_sum pieces_and_pass::finish() {
  // The team is over: every piece's result is written, and sum_on_team's wait made it seen here.
  pass_.advance(results_, [](std::size_t) { return true; });
  return pass_.sum();
}

}  // namespace pibench
