// Every rank's host, team and time, gathered on rank 0 for --details.
#pragma once

#include <cstdint>
#include <vector>

#include "cluster/cluster_details.h"
#include "cluster/place.h"
#include "cluster/share.h"

namespace pibench {

// On rank 0 one entry per rank (empty elsewhere); shares[r] is rank r's indices, known on rank 0.
std::vector<rank_details> gathered_ranks(const place& here, int threads, std::uint32_t ms,
                                         const std::vector<term_range>& shares);

}  // namespace pibench
