/*
 * Estimates the run length from the term's slope at one point and compares it with the crossover.
 */
#include "sum/runs/internal/stretch_choice.h"

#include <cmath>
#include <limits>

namespace pibench {

double expected_run_length(double spacing, double x, double width) {
  const double squared = 1.0 + x * x;
  const double fall = 8.0 * x / (squared * squared) * width;
  // No fall, as at x = 0, gives infinity, which chooses runs.
  return fall > 0.0 ? spacing / fall : std::numeric_limits<double>::infinity();
}

stretch_way choose_stretch_way(double run_length) {
  return run_length >= runs_crossover ? stretch_way::runs : stretch_way::terms;
}

}  // namespace pibench
