// The gather of joins between real ranks, run under mpirun, for both kinds: every rank's joins,
// every field of them (tie flags and tie records included), must arrive on rank 0 in rank order
// with the bounds of each rank's, with counts of uneven sizes and an empty one among them. Exits
// with status 1 (said on stderr) when any join or bound differs from what was sent.
#include <mpi.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "cluster/gather_results.h"

namespace {

// Rank 1 sends nothing; the others more the higher their rank.
std::size_t count_of(int rank) { return rank == 1 ? 0 : 3 * static_cast<std::size_t>(rank) + 5; }

std::size_t first_of(int rank) {
  std::size_t first = 0;
  for (int r = 0; r < rank; ++r) first += count_of(r);
  return first;
}

// The k-th join of all: fields no other join has, and ties in a pattern that differs from join
// to join in both directions.
pibench::piece_join piece_sent(std::size_t k) {
  const auto at = static_cast<std::int64_t>(k);
  return {7 * at, 7 * at + 3, 8.0 + 0.25 * static_cast<double>(k), at % 3 == 1 ? 1 : 0};
}

pibench::run_join run_sent(std::size_t k) {
  pibench::run_join join;
  const auto at = static_cast<std::int64_t>(k);
  join.first = at;
  join.last = at + 2;
  join.sum.begin = 1000 * at;
  join.sum.end = 1000 * at + 999;
  join.sum.units = (std::int64_t{1} << 52) + at;
  join.sum.evaluated = 11 * at;
  join.sum.tie_terms = at % 4;
  join.sum.tie_groups = at % 5;
  join.sum.out_of_room = at % 2;
  for (std::size_t g = 0; g < pibench::run_sum::tie_capacity; ++g) {
    join.sum.ties[g] = {at * 100 + static_cast<std::int64_t>(g), at + 7, at % 3 + 1};
  }
  return join;
}

bool same(const pibench::piece_join& a, const pibench::piece_join& b) { return a == b; }
bool same(const pibench::run_join& a, const pibench::run_join& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

template <class Join, class Sent>
int check(int rank, int ranks, Sent sent, const char* kind) {
  std::vector<Join> mine;
  for (std::size_t k = first_of(rank); k < first_of(rank + 1); ++k) mine.push_back(sent(k));
  const pibench::gathered_joins<Join> got =
      pibench::gather_joins(MPI_COMM_WORLD, 0, std::span<const Join>(mine));
  if (rank != 0) return got.joins.empty() && got.bounds.empty() ? 0 : 1;
  int wrong = 0;
  for (int r = 0; r <= ranks; ++r) {
    if (got.bounds.size() != static_cast<std::size_t>(ranks) + 1 ||
        got.bounds[static_cast<std::size_t>(r)] != first_of(r)) {
      std::fprintf(stderr, "%s: the bound of rank %d is not %zu\n", kind, r, first_of(r));
      return 1;
    }
  }
  if (got.joins.size() != first_of(ranks)) {
    std::fprintf(stderr, "%s: %zu joins, sent %zu\n", kind, got.joins.size(), first_of(ranks));
    return 1;
  }
  for (std::size_t k = 0; k < got.joins.size(); ++k) {
    if (!same(got.joins[k], sent(k))) {
      std::fprintf(stderr, "%s: join %zu is not what was sent\n", kind, k);
      ++wrong;
    }
  }
  return wrong == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  MPI_Init(&argc, &argv);
  int rank = 0;
  int ranks = 0;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  MPI_Comm_size(MPI_COMM_WORLD, &ranks);
  const int pieces = check<pibench::piece_join>(rank, ranks, piece_sent, "terms");
  const int runs = check<pibench::run_join>(rank, ranks, run_sent, "runs");
  MPI_Finalize();
  return pieces != 0 || runs != 0 ? 1 : 0;
}
