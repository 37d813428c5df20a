// The term of the integration on every lane at once: the same operations, in the same order, as
// the scalar definition (midpoint_term in kernel/integration.h), each rounded on its own. Included
// after the file's lane header, in its namespace.
#pragma once

#include "lanes/namespace.h"

namespace pibench::PIBENCH_LANES {

// 4 / (x x + 1) with x = (index plus 0.5) width, for indices given with their 0.5 added (the first
// two of the term's operations, both exact).
inline real term(real index_and_half, real width) {
  const real x = mul(index_and_half, width);
  return div(broadcast(4.0), add(mul(x, x), broadcast(1.0)));
}

// The terms of the lanes' interval indices: the exact conversion, then the five rounded operations.
inline real terms(indices i, real width) { return term(add(to_real(i), broadcast(0.5)), width); }

}  // namespace pibench::PIBENCH_LANES
