#include "sum/runs/run_sum.h"

#include <algorithm>

#include "isa/chosen_path.h"
#include "sum/runs/internal/boundary_paths.h"
#include "sum/runs/internal/boundary_search.h"
#include "sum/runs/internal/run_levels.h"

namespace pibench {
namespace {

// Levels per batch: enough for the vector lanes to stay busy and the calls and checks of a batch
// to be rare, few enough to stay in cache (at 4096 the time grows again).
constexpr int batch_levels = 1024;

class accumulator {
 public:
  accumulator(run_sum& out, std::int64_t room, double width, double spacing)
      : out_(out), room_(room), width_(width), spacing_(spacing) {}

  // The ties at the midpoint of `level` from index j on (the term at j is one), before `end`;
  // false, with the sum ended at j, when every record is taken.
  bool ties_at(std::int64_t j, std::int64_t level, std::int64_t end) {
    if (out_.tie_groups == static_cast<std::int64_t>(run_sum::tie_capacity)) {
      out_.end = j;
      return false;
    }
    const double m = level_midpoint(level, spacing_);
    std::int64_t count = 1;
    while (j + count < end) {
      ++out_.evaluated;
      if (midpoint_term(j + count, width_) != m) break;
      ++count;
    }
    out_.ties[static_cast<std::size_t>(out_.tie_groups++)] = {out_.units, level, count};
    out_.tie_terms += count;
    open_ties_ = count;
    return true;
  }

  // The run [cursor, until) at `level`; false if the room ran out inside it.
  bool add_run(std::int64_t until, std::int64_t level) {
    const std::int64_t length = until - cursor_;
    const std::int64_t left = room_ - out_.units - out_.tie_terms;
    std::int64_t units = 0;
    // Almost always it fits: a multiplication decides, and the division only where it may not.
    if (__builtin_mul_overflow(level, length, &units) || units > left) {
      const std::int64_t fits = left < 0 ? 0 : left / level;
      // Only whole terms, and only the ties among them.
      if (open_ties_ > fits) drop_ties(open_ties_ - fits);
      out_.units += level * fits;
      out_.end = cursor_ + fits;
      out_.out_of_room = 1;
      return false;
    }
    out_.units += units;
    cursor_ = until;
    open_ties_ = 0;
    return true;
  }

  // The runs of a batch of levels `level`, level - 1, ... whose last boundary is `last`, in one
  // step: false (and nothing added) where they would not fit, so that the caller adds them one by
  // one. With at[q] the boundary ending the run at level - q and at[-1] the cursor, their sum,
  // the sum over q of (level - q) (at[q] - at[q - 1]), is level (last - cursor) minus `below`,
  // the sum over all but the last q of (last - at[q]): no chain of dependent steps a level.
  bool batch(std::int64_t last, std::int64_t below, std::int64_t level) {
    std::int64_t units = 0;
    if (__builtin_mul_overflow(level, last - cursor_, &units)) return false;
    units -= below;
    if (units > room_ - out_.units - out_.tie_terms) return false;
    out_.units += units;
    cursor_ = last;
    open_ties_ = 0;
    return true;
  }

  void start(std::int64_t begin) { cursor_ = begin; }

 private:
  // The last record's ties beyond the whole terms that fit.
  void drop_ties(std::int64_t extra) {
    out_.tie_terms -= extra;
    tie_record& record = out_.ties[static_cast<std::size_t>(out_.tie_groups - 1)];
    record.count -= extra;
    if (record.count == 0) {
      record = {};
      --out_.tie_groups;
    }
    open_ties_ -= extra;
  }

  run_sum& out_;
  std::int64_t room_;
  double width_;
  double spacing_;
  std::int64_t cursor_ = 0;
  std::int64_t open_ties_ = 0;  // ties at the start of the run being added
};

}  // namespace

run_sum sum_runs(std::int64_t begin, std::int64_t top, std::int64_t bottom, std::int64_t end,
                 std::int64_t room, double spacing, double width) {
  run_sum out;
  out.begin = begin;
  out.end = end;
  if (begin >= end) return out;
  accumulator sum(out, room, width, spacing);
  sum.start(begin);
  // The stretch may start on ties at m_top.
  ++out.evaluated;
  if (midpoint_term(begin, width) == level_midpoint(top, spacing)) sum.ties_at(begin, top, end);
  // (With no record taken yet, that cannot end the sum.)

  const boundary_bracket in{begin, end};
  double boundary[batch_levels];
  std::uint8_t flags[batch_levels];
  std::int64_t at[batch_levels];
  std::int64_t level = top - 1;  // the level of the run being added
  const boundary_batch_entry batch = chosen_path<boundary_paths>().entry;
  while (level > bottom) {
    const int count = static_cast<int>(std::min<std::int64_t>(batch_levels, level - bottom));
    const std::int64_t clean = batch(level, count, spacing, static_cast<double>(begin),
                                     static_cast<double>(end), width, boundary, flags);
    out.evaluated += 2 * count;
    // Almost every batch is proved whole and holds no tie: then its sum is the closed form of
    // accumulator::batch, from the boundaries' total alone.
    if (clean >= 0) {
      const auto last = static_cast<std::int64_t>(boundary[count - 1]);
      const std::int64_t total = clean + count * begin;
      if (sum.batch(last, (count - 1) * last - (total - last), level)) {
        level -= count;
        continue;
      }
      // Too little room for the whole batch: its levels one by one, every one proved, no tie.
      std::fill(flags, flags + count, boundary_proved);
    }
    bool ties = false;
    for (int q = 0; q < count; ++q) {
      at[q] = static_cast<std::int64_t>(boundary[q]);
      if ((flags[q] & boundary_proved) == 0) {
        // Rescan only this level.
        const double m = level_midpoint(level - q, spacing);
        at[q] = search_boundary(m, at[q], in, width, out.evaluated);
        flags[q] = 0;
        if (at[q] < end) {
          ++out.evaluated;
          if (midpoint_term(at[q], width) == m) flags[q] = boundary_tie;
        }
      }
      ties = ties || ((flags[q] & boundary_tie) != 0 && at[q] < end);
    }
    std::int64_t below = 0;
    for (int q = 0; q + 1 < count; ++q) below += at[count - 1] - at[q];
    if (!ties && sum.batch(at[count - 1], below, level)) {
      level -= count;
      continue;
    }
    for (int q = 0; q < count; ++q, --level) {
      if (!sum.add_run(at[q], level)) return out;
      if ((flags[q] & boundary_tie) != 0 && at[q] < end && !sum.ties_at(at[q], level, end)) {
        return out;
      }
    }
  }
  sum.add_run(end, bottom);
  return out;
}

const char* boundary_batch_path() { return chosen_path<boundary_paths>().name; }

std::int64_t add_run_sum(std::int64_t units, const run_sum& summed) {
  std::int64_t extra = 0;
  for (std::int64_t g = 0; g < summed.tie_groups; ++g) {  // never above tie_capacity here
    const tie_record& record = summed.ties[static_cast<std::size_t>(g)];
    for (std::int64_t q = 0; q < record.count; ++q) {
      // The tie lies halfway between level - 1 and level: the sum rounds to the even one.
      const std::int64_t before = units + record.before + (record.level - 1) * q + extra;
      if ((before + record.level) % 2 == 0) ++extra;
    }
  }
  return units + summed.units + extra;
}

}  // namespace pibench
