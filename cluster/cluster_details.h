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

// details_lines(run), "ranks: R", "gathered results: K", "gathered bytes: B", and the ranks'
// lines in rank order.
std::string cluster_details_lines(const report_details& run, const gather_details& gathered,
                                  std::span<const rank_details> ranks);

}  // namespace pibench
