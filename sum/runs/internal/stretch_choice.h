// Whether a stretch of one binade is summed by its runs or term by term. A run costs two
// evaluations, a prediction and its share of the batch's bookkeeping, a term one evaluation in a
// lean vector loop, so runs pay only where they are several terms long: below that (small
// interval counts, whose runs are shorter than a term) every term is computed as the terms method
// does. Where the two meet was measured with bench/run_bench.cpp on the development machine (AVX2):
// about 1.5 ns a level against 0.4 ns a term, equal near runs of 3.5 terms. Measured again with the
// AVX-512 paths (boundary batch and piece sum, pinned to one core) the benchmark's stretch at
// x = 0.6 puts them at 0.47 ns a level against 0.18 ns a term, equal near 2.6, but the whole sum
// by runs at 10^8 intervals, whose last binade has runs of just under 3 terms, took 10 % longer
// with the crossover at 2.5 and the same at 3, 3.5 and 4.5 (interleaved runs, medians): the choice
// matters little near the crossover, and 3.5 stays.
#pragma once

namespace pibench {

// The expected run length, in terms, where the term's argument is x in a binade of the given
// spacing: the spacing over how much a term falls from one index to the next, |t'(x)| width,
// with t'(x) = -8 x / (1 + x^2)^2.
double expected_run_length(double spacing, double x, double width);

// Runs no shorter than this are summed by runs.
inline constexpr double runs_crossover = 3.5;

enum class stretch_way { terms, runs };

// The choice for a stretch whose expected run length is given.
stretch_way choose_stretch_way(double run_length);

}  // namespace pibench
