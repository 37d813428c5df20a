// A rank's share of the sum, by either method: the method's plan (sum/method_plan.h, where the
// method is chosen), one contiguous share of its items summed by the rank's team, its results
// joined by binade, gathered to rank 0, and there joined in order.
#pragma once

#include <cstdint>
#include <vector>

#include "cluster/cluster_details.h"
#include "cluster/place.h"
#include "cluster/share.h"
#include "exact/progress.h"
#include "sum/base/ordered_sum.h"
#include "sum/base/phase_times.h"
#include "sum/base/sum_method.h"

namespace pibench {

// What a rank's share of the sum leaves: on rank 0 the ordered sum and every rank's indices.
struct rank_work {
  ordered_sum sum;
  int threads = 1;
  std::uint32_t share_ms = 0;         // from the start to the end of the rank's own share
  std::int64_t gathered_results = 0;  // on rank 0: the joins its ordered step read, its own among
  std::int64_t gathered_bytes = 0;    // them, and their bytes as they travel
  std::vector<term_range> shares;
};

// `clock` is read on every rank at the ends of the phases it takes part in, into `at` (planned,
// summed, and on rank 0 gathered and joined).
rank_work sum_on_ranks(const place& here, sum_method method, std::int64_t n, double width,
                       const std::vector<std::int64_t>& crossings, progress_meter& meter,
                       std::uint32_t start_tick, phase_clock clock, cluster_readings& at);

}  // namespace pibench
