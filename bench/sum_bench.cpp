// Nanoseconds per term of every way of summing, side by side in one run: the chain of additions
// alone (the floor), the textbook scalar loop, each block-sum path this processor supports and the
// one the programs choose, then the same for the whole range with the OpenMP team.
//
// Each benchmark checks its result after timing it, against the textbook loop's bits on the same
// range for the exact sums, as a number that was not checked is not worth printing.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <string>

#include "bench/baselines.h"
#include "kernel/block_paths.h"
#include "kernel/block_sum.h"
#include "kernel/integration.h"
#include "kernel/isa_features.h"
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

template <class Sum>
void parallel_exact(benchmark::State& state, Sum sum_all) {
  double sum = 0.0;
  for (auto _ : state) {
    sum = keep(sum_all());
  }
  count_terms(state, interval_count);
  // The partial sums may be added in any order, so only the printed digits are fixed.
  if (static_cast<float>(sum * step) != static_cast<float>(3.141592653589793)) {
    state.SkipWithError("the sum is not pi");
  }
}

// parallel_sum's loop with a given path in place of block_sum's choice.
constexpr std::int32_t group_terms = 1000;

double parallel_path_sum(block_sum_entry entry) {
  double sum = 0.0;
#pragma omp parallel for default(none) shared(entry) schedule(static) reduction(+ : sum)
  for (std::int32_t group = 0; group < interval_count / group_terms; ++group) {
    const std::int32_t begin = group * group_terms;
    sum = entry(sum, begin, begin + group_terms, step);
  }
  return sum;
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
  real_time(benchmark::RegisterBenchmark("serial/textbook", [](benchmark::State& state) {
    serial_exact(state, [](double s, std::int32_t b, std::int32_t e) {
      return textbook_sum(s, b, e, step);
    });
  }));
  const isa_set supported = isa_from_registers(read_isa_registers());
  for (const block_path& path : block_paths()) {
    if ((path.required & supported) != path.required) continue;
    const block_sum_entry entry = path.entry;
    real_time(benchmark::RegisterBenchmark(
        ("serial/" + std::string(path.name)).c_str(), [entry](benchmark::State& state) {
          serial_exact(state, [entry](double s, std::int32_t b, std::int32_t e) {
            return entry(s, b, e, step);
          });
        }));
  }
  real_time(benchmark::RegisterBenchmark(
      ("serial/block_sum(" + std::string(select_block_sum()) + ")").c_str(),
      [](benchmark::State& state) {
        serial_exact(state, [](double s, std::int32_t b, std::int32_t e) {
          return block_sum(s, b, e, step);
        });
      }));

  real_time(benchmark::RegisterBenchmark("parallel/floor", floor_parallel));
  real_time(benchmark::RegisterBenchmark("parallel/textbook", [](benchmark::State& state) {
    parallel_exact(state, [] { return parallel_textbook_sum(step); });
  }));
  for (const block_path& path : block_paths()) {
    if ((path.required & supported) != path.required) continue;
    const block_sum_entry entry = path.entry;
    real_time(benchmark::RegisterBenchmark(
        ("parallel/" + std::string(path.name)).c_str(), [entry](benchmark::State& state) {
          parallel_exact(state, [entry] { return parallel_path_sum(entry); });
        }));
  }
  real_time(benchmark::RegisterBenchmark("parallel/parallel_sum", [](benchmark::State& state) {
    parallel_exact(state, [] { return parallel_sum(step); });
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
