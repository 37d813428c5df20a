// Every value that a + reduction of partial sums may legitimately give: the parts added into 0.0 in
// any order and grouping. Exponential in the number of parts; meant for the few of a test's team.
#pragma once

#include <set>
#include <vector>

namespace pibench::testing {

inline std::set<double> every_reduction(const std::vector<double>& parts) {
  const unsigned n = static_cast<unsigned>(parts.size());
  std::vector<std::set<double>> reachable(1u << n);
  for (unsigned k = 0; k < n; ++k) reachable[1u << k] = {parts[k]};
  for (unsigned mask = 1; mask < (1u << n); ++mask) {
    for (unsigned left = (mask - 1) & mask; left != 0; left = (left - 1) & mask) {
      for (double a : reachable[left])
        for (double b : reachable[mask ^ left]) reachable[mask].insert(a + b);
    }
  }
  std::set<double> sums;
  for (double value : reachable[(1u << n) - 1]) sums.insert(0.0 + value);
  return sums;
}

}  // namespace pibench::testing
