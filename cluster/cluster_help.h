// What pi_cluster's --help says: how to start it, where its threads come from, and what --details
// adds to pi_exact's lines.
#pragma once

#include "exact/options.h"

namespace pibench {

const program_text& cluster_help();

}  // namespace pibench
