// The two ways of computing the one ordered sum, with the same bits.
#pragma once

namespace pibench {

// Every term (sum/terms), or the runs of equal rounded terms (sum/runs).
enum class sum_method { terms, runs };

}  // namespace pibench
