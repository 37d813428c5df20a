// Whether a stretch of one binade is summed by its runs or term by term. A run costs about two
// evaluations and a prediction, a term one evaluation in a cheaper loop, so runs pay only where
// they are longer than a couple of terms: below that (small interval counts, whose runs are
// shorter than a term) every term is computed as the terms method does. The crossover was
// measured with bench/run_bench.cpp; the optimum is flat around it.
#pragma once

namespace pibench {

// The expected run length, in terms, where the term's argument is x in a binade of the given
// spacing: the spacing over how much a term falls from one index to the next, |t'(x)| width,
// with t'(x) = -8 x / (1 + x^2)^2.
double expected_run_length(double spacing, double x, double width);

// Runs no shorter than this are summed by runs.
inline constexpr double runs_crossover = 2.0;

enum class stretch_way { terms, runs };

// The choice for a stretch whose expected run length is given.
stretch_way choose_stretch_way(double run_length);

}  // namespace pibench
