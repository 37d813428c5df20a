// Where the running sum is expected to pass each power of two, which both methods cut their work
// around. An estimate only: either method checks every item against the exact running sum, so a
// wrong estimate costs speed, never a bit.
#pragma once

#include <cstdint>
#include <vector>

namespace pibench {

// crossings[k] is the estimated index of the term whose addition brings the running sum to
// 2^(first_split_binade + k) or above (sum/base/binade.h); the list stops at the last power of two
// the sum reaches. In closed form: the sum of the first i terms is close to 4 atan(i width) /
// width, so the sum reaches 2^e near i = tan(2^e width / 4) / width.
std::vector<std::int64_t> estimate_crossings(std::int64_t n, double width);

}  // namespace pibench
