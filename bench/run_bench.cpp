// Where summing by runs starts to pay: nanoseconds per term of one stretch summed by its runs and
// by its terms, side by side, for interval counts whose expected run length goes from a tenth of
// a term to a hundred. The crossover of the runs method's choice
// (sum/runs/internal/stretch_choice.h) is the run length where the two times meet; each benchmark
// prints its run length as a counter.
//
// Each benchmark checks its sum after timing it: the runs' sum against the terms' (they count a
// tie differently, the runs low and the pieces to even, so they may differ by the ties).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "sum/base/binade.h"
#include "sum/base/piece_sum.h"
#include "sum/base/strict_sum.h"
#include "sum/runs/internal/run_levels.h"
#include "sum/runs/internal/stretch_choice.h"
#include "sum/runs/run_sum.h"

namespace pibench::bench {
namespace {

// A stretch of 2^20 terms from x = 0.6, in the binade the running sum is in there.
constexpr std::int64_t stretch_terms = std::int64_t{1} << 20;

struct stretch {
  std::int64_t begin;
  int binade;
  double width;
};

stretch stretch_of(std::int64_t n) {
  const double width = 1.0 / static_cast<double>(n);
  const auto begin = static_cast<std::int64_t>(0.6 * static_cast<double>(n));
  const double sum = 4.0 * std::atan(static_cast<double>(begin) * width) / width;
  return {begin, std::ilogb(sum), width};
}

double run_length_of(const stretch& s) {
  const double x = (static_cast<double>(s.begin) + 0.5) * s.width;
  return expected_run_length(binade_spacing(s.binade), x, s.width);
}

run_sum by_runs(const stretch& s) {
  const double spacing = binade_spacing(s.binade);
  const std::int64_t end = s.begin + stretch_terms;
  const std::int64_t top = level_of(midpoint_term(s.begin, s.width), spacing) + 1;
  const std::int64_t bottom = level_of(midpoint_term(end - 1, s.width), spacing);
  return sum_runs(s.begin, top, bottom, end, std::int64_t{1} << 62, spacing, s.width);
}

double by_terms(const stretch& s) {
  return piece_sum(s.begin, s.begin + stretch_terms, s.width, binade_base(s.binade)).sum;
}

void count_terms(benchmark::State& state, const stretch& s) {
  state.counters["per_term"] = benchmark::Counter(
      static_cast<double>(stretch_terms),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["run_length"] = run_length_of(s);
}

void runs(benchmark::State& state) {
  const stretch s = stretch_of(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(by_runs(s).units);
  count_terms(state, s);
  const run_sum sum = by_runs(s);
  const double units = by_terms(s) / binade_spacing(s.binade);
  if (std::fabs(static_cast<double>(sum.units) - units) > static_cast<double>(sum.tie_terms)) {
    state.SkipWithError("the runs' sum differs from the terms'");
  }
}

void terms(benchmark::State& state) {
  const stretch s = stretch_of(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(by_terms(s));
  count_terms(state, s);
  if (!(by_terms(s) > 2.0 * stretch_terms)) state.SkipWithError("the terms' sum lost terms");
}

void register_all() {
  // Chosen before anything is timed, and named in the report's context.
  benchmark::AddCustomContext("piece path", piece_sum_path());
  benchmark::AddCustomContext("boundary path", boundary_batch_path());
  for (const std::int64_t n :
       {30'000'000LL, 60'000'000LL, 100'000'000LL, 115'000'000LL, 130'000'000LL, 145'000'000LL,
        160'000'000LL, 200'000'000LL, 300'000'000LL, 1'000'000'000LL}) {
    using entry_type = void (*)(benchmark::State&);
    for (auto [name, entry] : {std::pair<const char*, entry_type>{"runs", runs},
                               std::pair<const char*, entry_type>{"terms", terms}}) {
      benchmark::RegisterBenchmark((std::string(name) + "/" + std::to_string(n)).c_str(), entry)
          ->Arg(n)
          ->UseRealTime()
          ->Unit(benchmark::kMicrosecond);
    }
  }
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
