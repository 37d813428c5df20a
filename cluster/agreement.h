// What every rank must hold alike, from rank 0's word: the verdict on the command line, and the
// crossings the plan is cut around.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cluster/place.h"
#include "exact/options.h"
#include "sum/base/sum_method.h"

namespace pibench {

// Rank 0's verdict on every rank; only rank 0 keeps the text that goes with it.
parsed_options agreed_verdict(const place& here, const std::vector<std::string>& args);

// The crossings from rank 0 (sum/plan_crossings.h): its tan and atan, or its walk where the
// estimate is not to be trusted. Another node's libm may round them differently, and every rank
// must cut the same plan.
std::vector<std::int64_t> agreed_crossings(const place& here, sum_method method, std::int64_t n,
                                           double width);

}  // namespace pibench
