#include "sum/base/crossings.h"

#include <algorithm>
#include <cmath>

#include "sum/base/binade.h"

namespace pibench {

std::vector<std::int64_t> estimate_crossings(std::int64_t n, double width) {
  const double total = 4.0 * std::atan(static_cast<double>(n) * width) / width;
  std::vector<std::int64_t> crossings;
  // Stopping below total keeps the tangent's argument under pi/2; n = 10, width = 0.1 gives total
  // 31.4 and crossings 2 and 4.
  for (int e = first_split_binade; binade_base(e) < total; ++e) {
    const double at = std::tan(binade_base(e) * width / 4.0) / width;
    crossings.push_back(at >= static_cast<double>(n) ? n : std::llround(at));
  }
  return crossings;
}

// Why |c - estimate| <= estimate_error_bound(n) for every crossing c, with w the width, S_i the
// strict sum of the first i terms and A(i) = 4 atan(i w) / w = (1/w) * integral of f = 4/(1+x^2)
// over [0, i w], of which the estimate inverts the closed form. With u = 2^-53:
//
// - The midpoint rule: each interval's f(m) w is within w^3 max|f''| / 24 = w^3 / 3 of its
//   integral (|f''| <= 8), so the exact midpoints' sum is within i w^2 / 3 <= 0.34 of A(i).
// - Each term's five rounded operations: x = m (1 + d1), x^2 within 3.01 u of m^2, which weighs
//   m^2 / (1 + m^2) <= 1/2 in the denominator (m < 1), then 1 + x^2 and 4 / d: the term is within
//   3.6 u of f(m), so within 16 u = 2^-49 of it (f <= 4), and i 2^-49 over i terms.
// - Each addition rounds by at most u times its result, and the sum of the first k + 1 terms is at
//   most 4 (k + 1) (no term exceeds 4, and rounding is monotone): 4 u (1 + 2 + ... + i) =
//   i (i + 1) 2^-52 over i additions.
//
// So |S_i - A(i)| <= D = n (n + 1) 2^-52 + n 2^-49 + 0.34 for every i <= n. The crossing into 2^e
// is the c with S_c < 2^e <= S_(c+1); G = tan(2^e w / 4) / w solves A(G) = 2^e, and A grows by at
// least 2 (1 - u) a term (f >= 2 on [0, 1]), so A(c) < 2^e + D and A(c + 1) >= 2^e - D put c within
// D / (2 (1 - u)) + 1 of G. The estimate rounds tan(y) / w to an integer: y is exact (a power of
// two times w), a tan within two units in the last place and the division make it within 5 u G +
// 1/2 of G, and G <= n. An estimate clamped to n lies where the last crossing, if any, is within
// the same distance. Hence the bound below, rounded up generously.
double estimate_error_bound(std::int64_t n) {
  const double count = static_cast<double>(n);
  const double d = count * (count + 1.0) * 0x1p-52 + count * 0x1p-49 + 0.34;
  return d * (0.5 + 0x1p-50) + 1.5 + count * 0x1p-50 + 1.0;
}

// A piece the plan puts in binade e starts at least crossing_guard terms past the estimate of its
// crossing into e and ends as far before the one out of it; it lies in e with room for a largest
// term if it starts after the exact crossing into e and ends at least two terms (each at least 2)
// before the exact one out of it. So a bound of crossing_guard - 2 is enough.
bool estimate_within_guard(std::int64_t n) {
  return estimate_error_bound(n) <= static_cast<double>(crossing_guard - 2);
}

index_span binade_stretch(int e, std::span<const std::int64_t> crossings, std::int64_t n) {
  const auto into = static_cast<std::size_t>(e - first_split_binade);
  if (e < first_split_binade || into >= crossings.size()) return {};
  const std::int64_t begin = crossings[into] + 1;
  const std::int64_t end = into + 1 < crossings.size() ? crossings[into + 1] + 1 : n;
  return {begin, end};
}

bool inside_binade_estimate(int e, std::int64_t begin, std::int64_t end,
                            std::span<const std::int64_t> crossings, std::int64_t n,
                            std::int64_t guard) {
  if (e < first_split_binade) return false;
  const auto into = static_cast<std::size_t>(e - first_split_binade);
  if (into >= crossings.size()) return false;
  // Within [0, n], as every plan cuts them, so that no difference below overflows.
  const std::int64_t from = std::clamp<std::int64_t>(crossings[into], 0, n);
  const std::int64_t to =
      into + 1 < crossings.size() ? std::clamp<std::int64_t>(crossings[into + 1], 0, n) : n;
  // The range tests come first, so the subtractions see only indices in [0, n]; from = 10000 with
  // guard 4096 needs begin >= 14096.
  return 0 <= begin && begin <= end && end <= n && begin - from >= guard && to - end >= guard;
}

}  // namespace pibench
