// The block sum written once over the lanes of a path's file (lanes/scalar.h says what the lanes
// offer): the vector computes the terms of lane_count consecutive indices, and the one
// accumulator adds them one after another in index order, so every path gives the scalar
// definition's bits. The vectors only take the divisions off the chain of additions, which is the
// floor of the sum. Included after the file's lane header, in its namespace.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "lanes/namespace.h"
#include "lanes/term.h"

namespace pibench::PIBENCH_LANES {

// How the terms reach the accumulator: the path's one difference.
//
// From the register, lane by lane.
struct terms_from_register {};
// From memory, each by its own addition: where taking the lanes out with shuffles would load the
// floating-point units (AVX-512), a buffer of terms is computed ahead of the chain, stored, and
// added from memory. The floating-point units then have only the chain's one addition a term,
// plus the vector's six operations for lane_count, and a processor losing floating-point
// throughput for a while leaves the chain's speed alone.
struct terms_from_buffer {
  // Enough that the next buffer's divisions overlap this one's additions, few enough to stay in
  // the processor's reorder window.
  static constexpr int buffered = 8 * lane_count;
};

template <std::size_t... lane>
double add_in_order(double sum, real t, std::index_sequence<lane...>) {
  ((sum += lane_value<static_cast<int>(lane)>(t)), ...);
  return sum;
}

// sum + midpoint_term(begin) + ... + midpoint_term(end - 1), added strictly left to right.
template <class Adding>
inline double block_sum(double sum, std::int32_t begin, std::int32_t end, double width) {
  const real w = broadcast(width);
  indices i = first_indices(begin);
  std::int64_t remaining = std::int64_t{end} - begin;
  if constexpr (std::is_same_v<Adding, terms_from_buffer>) {
    constexpr int buffered = terms_from_buffer::buffered;
    double t[buffered];
    while (remaining > 0) {
      for (int k = 0; k < buffered; k += lane_count) {
        store(t + k, terms(i, w));
        i = next_indices(i);
      }
      // The terms are to be read back from memory: without this a compiler keeps the buffer in
      // registers and takes each lane out of them with shuffles.
      __asm__ volatile("" : : "m"(t) : "memory");
      const int here = remaining < buffered ? static_cast<int>(remaining) : buffered;
      for (int k = 0; k < here; ++k) sum += t[k];
      remaining -= here;
    }
  } else {
    for (; remaining >= lane_count; remaining -= lane_count) {
      sum = add_in_order(sum, terms(i, w), std::make_index_sequence<lane_count>());
      i = next_indices(i);
    }
    if (remaining > 0) {
      double t[lane_count];
      store(t, terms(i, w));
      for (int k = 0; k < remaining; ++k) sum += t[k];
    }
  }
  return sum;
}

}  // namespace pibench::PIBENCH_LANES
