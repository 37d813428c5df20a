// Nanoseconds per term of every way of summing, side by side in one run: the chain of additions
// alone (the floor), the terms alone in no order (the divider floor), the textbook scalar loop,
// each block-sum path this processor supports and the one the programs choose, then the same for
// the whole range with the OpenMP team, each path through the parallel program's own loop.
//
// Each benchmark checks its result after timing it, as a number that was not checked is not worth
// printing: the serial exact sums against the textbook loop's bits on the same range, the parallel
// ones against the textbook loop's sums of the very blocks the runtime gave the threads.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bench/baselines.h"
#include "bench/divider_floor_paths.h"
#include "bench/reduction_bound.h"
#include "bench/static_split.h"
#include "isa/features.h"
#include "isa/paths.h"
#include "kernel/block_paths.h"
#include "kernel/block_sum.h"
#include "kernel/integration.h"
#include "parallel/parallel_sum.h"

namespace pibench::bench {
namespace {

// Ten million terms a measurement, about ten milliseconds: many tick lengths of any clock, and
// short enough for repetitions to interleave. Successive measurements move through the index
// range, so the terms are those of a real run.
constexpr std::int32_t block_terms = 10'000'000;

std::int32_t block_begin(std::int64_t measurement) {
  return static_cast<std::int32_t>(measurement % (interval_count / block_terms) * block_terms);
}

// The result counts as used. Only the read-only form of DoNotOptimize: GCC 12 loses the value that
// its read-write form is given after an OpenMP region inlined before it.
double keep(const double result) {
  benchmark::DoNotOptimize(result);
  return result;
}

void count_terms(benchmark::State& state, std::int64_t terms_per_iteration) {
  state.counters["per_term"] = benchmark::Counter(
      static_cast<double>(terms_per_iteration),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <class Sum>
void serial_exact(benchmark::State& state, Sum sum_block) {
  std::int64_t measurement = 0;
  for (auto _ : state) {
    const std::int32_t begin = block_begin(measurement++);
    keep(sum_block(0.0, begin, begin + block_terms));
  }
  count_terms(state, block_terms);
  const std::int32_t check = block_begin(measurement);
  const double expected = textbook_sum(0.0, check, check + block_terms, step);
  if (std::bit_cast<std::uint64_t>(sum_block(0.0, check, check + block_terms)) !=
      std::bit_cast<std::uint64_t>(expected)) {
    state.SkipWithError("the sum differs from the scalar definition");
  }
}

void floor_serial(benchmark::State& state) {
  double sum = 0.0;
  for (auto _ : state) {
    sum = keep(addition_chain(0.0, 0, block_terms));
  }
  count_terms(state, block_terms);
  if (sum != block_terms) state.SkipWithError("the chain lost additions");
}

// The terms alone, in no order: not exact, but every term is there, so the sum is within a term
// of the textbook loop's (their orders differ by far less than a term of rounding).
void divider_floor_serial(benchmark::State& state, divider_floor_entry entry) {
  std::int64_t measurement = 0;
  for (auto _ : state) {
    const std::int32_t begin = block_begin(measurement++);
    keep(entry(begin, begin + block_terms, step));
  }
  count_terms(state, block_terms);
  const std::int32_t check = block_begin(measurement);
  const double expected = textbook_sum(0.0, check, check + block_terms, step);
  if (!(std::fabs(entry(check, check + block_terms, step) - expected) < 1.0)) {
    state.SkipWithError("the divider floor lost or added terms");
  }
}

// The textbook loop's sums of the blocks the default team's threads get when the range is split
// into units of `unit_terms` terms, computed once per unit size (the team does not change).
const std::vector<double>& block_sums(std::int32_t unit_terms) {
  static std::map<std::int32_t, std::vector<double>> computed;
  auto [entry, fresh] = computed.try_emplace(unit_terms);
  if (fresh) {
    const std::vector<unit_range> blocks = static_split(interval_count / unit_terms);
    std::vector<double>& parts = entry->second;
    parts.resize(blocks.size());
    const auto count = static_cast<std::int32_t>(blocks.size());
#pragma omp parallel for default(none) shared(blocks, parts, count, unit_terms) schedule(static, 1)
    for (std::int32_t k = 0; k < count; ++k) {
      const unit_range& block = blocks[static_cast<std::size_t>(k)];
      parts[static_cast<std::size_t>(k)] =
          textbook_sum(0.0, block.begin * unit_terms, block.end * unit_terms, step);
    }
  }
  return entry->second;
}

// parallel_sum's region splits the range into groups of this many terms.
constexpr std::int32_t group_terms = 1000;

template <class Sum>
void parallel_exact(benchmark::State& state, std::int32_t unit_terms, Sum sum_all) {
  double sum = 0.0;
  for (auto _ : state) {
    sum = keep(sum_all());
  }
  count_terms(state, interval_count);
  // The partial sums may be added in any order, so the last bits are known only as a bound: exact
  // for a team of one or two, a few ulps for larger teams, not float precision.
  const std::vector<double>& parts = block_sums(unit_terms);
  const reduction_distance distance = distance_from_reduction(sum, parts);
  if (parts.empty()) {
    state.SkipWithError("a thread's share of the static schedule was not one block");
  } else if (!distance.possible()) {
    const std::string message = "the sum is " + std::to_string(distance.ulps) +
                                " ulps from the exact sum of the team's " +
                                std::to_string(parts.size()) + " blocks; a + reduction is within " +
                                std::to_string(distance.allowed);
    state.SkipWithError(message.c_str());
  }
}

void floor_parallel(benchmark::State& state) {
  double sum = 0.0;
  for (auto _ : state) {
    sum = keep(parallel_addition_chain());
  }
  count_terms(state, interval_count);
  if (sum != interval_count) state.SkipWithError("the chains lost additions");
}

void register_all() {
  const auto real_time = [](benchmark::internal::Benchmark* b) {
    b->UseRealTime()->Unit(benchmark::kMillisecond);
  };
  real_time(benchmark::RegisterBenchmark("serial/floor", floor_serial));
  const isa_set supported = isa_from_registers(read_isa_registers());
  // Every width the processor has, the widest (the one the programs are measured against) first:
  // whether a wider vector divides faster here shows side by side.
  for (const auto& divider : divider_floor_paths) {
    if (!runs_on(divider, supported)) continue;
    real_time(benchmark::RegisterBenchmark(
        ("serial/divider_floor(" + std::string(divider.name) + ")").c_str(),
        [entry = divider.entry](benchmark::State& state) { divider_floor_serial(state, entry); }));
  }
  real_time(benchmark::RegisterBenchmark("serial/textbook", [](benchmark::State& state) {
    serial_exact(state, [](double s, std::int32_t b, std::int32_t e) {
      return textbook_sum(s, b, e, step);
    });
  }));
  for (const auto& path : block_paths) {
    if (!runs_on(path, supported)) continue;
    const block_sum_entry entry = path.entry;
    real_time(benchmark::RegisterBenchmark(
        ("serial/" + std::string(path.name)).c_str(), [entry](benchmark::State& state) {
          serial_exact(state, [entry](double s, std::int32_t b, std::int32_t e) {
            return entry(s, b, e, step);
          });
        }));
  }
  real_time(benchmark::RegisterBenchmark(
      ("serial/block_sum(" + std::string(block_sum_path()) + ")").c_str(),
      [](benchmark::State& state) {
        serial_exact(state, [](double s, std::int32_t b, std::int32_t e) {
          return block_sum(s, b, e, step);
        });
      }));

  real_time(benchmark::RegisterBenchmark("parallel/floor", floor_parallel));
  real_time(benchmark::RegisterBenchmark("parallel/textbook", [](benchmark::State& state) {
    parallel_exact(state, 1, [] { return parallel_textbook_sum(step); });
  }));
  for (const auto& path : block_paths) {
    if (!runs_on(path, supported)) continue;
    const block_sum_entry entry = path.entry;
    real_time(benchmark::RegisterBenchmark(
        ("parallel/" + std::string(path.name)).c_str(), [entry](benchmark::State& state) {
          parallel_exact(state, group_terms, [entry] { return parallel_sum(step, entry); });
        }));
  }
  real_time(benchmark::RegisterBenchmark("parallel/parallel_sum", [](benchmark::State& state) {
    parallel_exact(state, group_terms, [] { return parallel_sum(step); });
  }));
}

}  // namespace
}  // namespace pibench::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  pibench::bench::register_all();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
