#include "sum/exact_sum.h"

#include <vector>

#include "sum/base/crossings.h"
#include "sum/method_plan.h"

namespace pibench {

sum_outcome exact_sum(sum_method method, std::int64_t n, double width,
                      const progress_hook& progress, phase_clock clock) {
  phase_readings at;
  at.start = clock();
  sum_outcome run =
      with_method_plan(method, n, width, estimate_crossings(n, width), [&](const auto& plan) {
        std::vector<typename std::decay_t<decltype(plan)>::result> results(plan.items.size());
        sum_outcome outcome;
        at.planned = clock();
        outcome.threads = plan.sum(plan.items, results, n, width, progress);
        at.summed = clock();
        outcome.result = plan.join(results, n, width);
        at.joined = clock();
        return outcome;
      });
  at.end = clock();
  run.phases = phases_between(at);
  return run;
}

}  // namespace pibench
