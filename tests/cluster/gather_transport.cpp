// The gather of piece results between real ranks, run under mpirun: every rank's results, tie
// flags included, must arrive on rank 0 in their slots, with shares of uneven sizes and an empty
// one among them. Exits with status 1 (said on stderr) when any slot holds something else.
#include <mpi.h>

#include <cstdio>
#include <vector>

#include "cluster/gather.h"
#include "cluster/gather_results.h"

namespace {

// What rank r sends for item k: a sum no other slot has, and ties in a pattern that differs from
// slot to slot in both directions.
pibench::piece_result sent(std::size_t k) {
  return {8.0 + 0.25 * static_cast<double>(k), k % 3 == 1};
}

// Rank 1's share is empty; the others grow with the rank.
std::vector<std::size_t> uneven_bounds(int ranks) {
  std::vector<std::size_t> bounds = {0};
  for (int r = 0; r < ranks; ++r) {
    bounds.push_back(bounds.back() + (r == 1 ? 0 : 3 * static_cast<std::size_t>(r) + 5));
  }
  return bounds;
}

int check(int ranks) {
  int rank = 0;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  const std::vector<std::size_t> bounds = uneven_bounds(ranks);
  const pibench::gather_layout layout = pibench::layout_of(bounds);
  const std::size_t first = bounds[static_cast<std::size_t>(rank)];
  const std::size_t last = bounds[static_cast<std::size_t>(rank) + 1];
  // The root's slots for the others start out as what none of them sends.
  std::vector<pibench::piece_result> results(rank == 0 ? bounds.back() : last - first,
                                             pibench::piece_result{-1.0, true});
  const std::size_t offset = rank == 0 ? first : 0;
  for (std::size_t k = first; k < last; ++k) results[k - first + offset] = sent(k);

  pibench::gather_results(MPI_COMM_WORLD, 0, layout, results);
  if (rank != 0) return 0;
  int wrong = 0;
  for (std::size_t k = 0; k < results.size(); ++k) {
    const pibench::piece_result expected = sent(k);
    if (results[k].sum != expected.sum || results[k].tie != expected.tie) {
      std::fprintf(stderr, "slot %zu: %g %d, sent %g %d\n", k, results[k].sum, results[k].tie,
                   expected.sum, expected.tie);
      ++wrong;
    }
  }
  return wrong == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  MPI_Init(&argc, &argv);
  int ranks = 0;
  MPI_Comm_size(MPI_COMM_WORLD, &ranks);
  const int status = check(ranks);
  MPI_Finalize();
  return status;
}
