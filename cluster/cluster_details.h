// pi_cluster's --details: pi_exact's lines for the whole run, what was gathered, then the ranks,
// one line each.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "cluster/share.h"
#include "exact/details.h"

namespace pibench {

struct rank_details {
  std::string host;
  int threads = 0;
  term_range terms;      // the first and last index of the rank's share
  std::uint32_t ms = 0;  // from the barrier to the end of its share's items
};

// "rank 1: host node7, threads 8, indices 500000000 to 999999999, 231 ms", or "no indices" for an
// empty share, with its line end.
std::string rank_line(int rank, const rank_details& details);

// What rank 0 gathered for its ordered step: the ranks' results (its own among them) and their
// bytes as they travel.
struct gather_details {
  std::int64_t results = 0;
  std::int64_t bytes = 0;
};

// Rank 0's readings of a counter at the ends of the phases of its run, in the order taken.
struct cluster_readings {
  std::int64_t start = 0;     // every rank past the barrier
  std::int64_t agreed = 0;    // the crossings from rank 0 on every rank
  std::int64_t planned = 0;   // the plan made, its shares and the room for rank 0's results
  std::int64_t summed = 0;    // rank 0's share summed by its team and joined by binade
  std::int64_t gathered = 0;  // every rank's joins on rank 0
  std::int64_t joined = 0;    // the ordered pass over them done
  std::int64_t end = 0;       // the plan and the results freed
};

// The seconds between them, of a counter of `per_second` counts a second: "time crossings",
// "time plan", "time team", "time gather", "time ordered pass" and "time total" (from start to
// end), as pi_exact's time lines.
std::string cluster_time_lines(const cluster_readings& at, std::int64_t per_second);

// details_lines(run), "ranks: R", "gathered results: K", "gathered bytes: B", the ranks' lines in
// rank order, and `times` (cluster_time_lines) last.
std::string cluster_details_lines(const report_details& run, const gather_details& gathered,
                                  std::span<const rank_details> ranks,
                                  const std::string& times = {});

}  // namespace pibench
