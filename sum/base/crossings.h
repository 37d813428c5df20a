// Where the running sum is expected to pass each power of two, which both methods cut their work
// around. An estimate only: either method checks every item against the exact running sum, so a
// wrong estimate costs speed, never a bit.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace pibench {

// crossings[k] is the estimated index of the term whose addition brings the running sum to
// 2^(first_split_binade + k) or above (sum/base/binade.h); the list stops at the last power of two
// the sum reaches. In closed form: the sum of the first i terms is close to 4 atan(i width) /
// width, so the sum reaches 2^e near i = tan(2^e width / 4) / width.
std::vector<std::int64_t> estimate_crossings(std::int64_t n, double width);

// How far the estimate is trusted: the terms plan adds this many terms one by one on each side of
// an estimated crossing, and results of a rank are only joined into one where they lie at least
// this far inside their binade's estimated stretch.
inline constexpr std::int64_t crossing_guard = 4096;

// A bound, in terms, on how far an estimated crossing for n intervals may lie from the exact one
// (crossings.cpp proves it). It grows as n^2 / 2^53: 114 terms at 10^9, 11105 at 10^10.
double estimate_error_bound(std::int64_t n);

// Whether every estimated crossing for n intervals surely lies close enough to the exact one for
// the guard: every piece and join the estimate puts inside a binade then is inside it, with room
// (up to 6070537408 intervals). Beyond, the crossings are to be known exactly.
bool estimate_within_guard(std::int64_t n);

// The indices whose terms the strict sum adds while it lies in binade e (e >= first_split_binade),
// by the exact crossings: from the term after the one that brings it to 2^e up to the one that
// brings it to 2^(e+1), or up to n; empty where the sum never reaches 2^e.
struct index_span {
  std::int64_t begin = 0;
  std::int64_t end = 0;
};
index_span binade_stretch(int e, std::span<const std::int64_t> crossings, std::int64_t n);

// Whether the estimate puts all of [begin, end) in binade e with `guard` terms to spare on either
// side: from `guard` terms past the crossing into e to `guard` terms before the crossing out of it
// (or before n, where the sum is not expected to leave e). Only speed rests on it: an item the
// estimate places wrongly fails the ordered step's check against the exact running sum.
bool inside_binade_estimate(int e, std::int64_t begin, std::int64_t end,
                            std::span<const std::int64_t> crossings, std::int64_t n,
                            std::int64_t guard = crossing_guard);

}  // namespace pibench
