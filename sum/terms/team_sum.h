// The pieces of a plan summed by a team of the size OpenMP's settings give (OMP_NUM_THREADS, else
// one thread per processor, within OMP_THREAD_LIMIT and the bounds of sum/base/team_size.h): the
// calling thread and helpers that join as they come (sum/base/item_team.h). The pieces are
// independent, so any schedule and any team give the same results.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

#include "sum/base/ordered_sum.h"
#include "sum/base/piece_result.h"
#include "sum/base/progress_hook.h"
#include "sum/terms/ordered_pass.h"
#include "sum/terms/plan.h"

namespace pibench {

// Fills results[k] with the piece sum of plan[k] for every piece (one-by-one items are left for the
// ordered pass) and returns the team's size: the threads it was given, fewer than asked where the
// system had no more.
int sum_pieces(std::span<const plan_item> plan, std::span<piece_result> results, double width,
               const progress_hook& progress = {});

// The pieces of the whole plan summed as sum_pieces() does, with the ordered pass walked on the
// calling thread between its own claims as far as the pieces before it are summed: the one-by-one
// items, a few hundred thousand terms added in turn, then take no time of their own at the end.
// results need not be initialised: each piece's is written before it is read, and a one-by-one
// item's is never read.
class pieces_and_pass {
 public:
  pieces_and_pass(std::span<const plan_item> plan, std::span<piece_result> results, double width);

  // Every piece summed, the pass as far as the caller came between its claims; the team's size.
  int sum(const progress_hook& progress = {});
  // The items the pass has added so far.
  std::size_t passed() const { return pass_.next(); }
  // The rest of the pass, once sum() is over.
  ordered_sum finish();

 private:
  std::span<const plan_item> plan_;
  std::span<piece_result> results_;
  double width_;
  std::unique_ptr<std::atomic<bool>[]> ready_;  // results_[k] written, for pieces
  ordered_cursor pass_;
};

}  // namespace pibench
