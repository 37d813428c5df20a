// Where a rank is: its communicator, its rank and how many there are. Rank 0 decides what every
// rank must agree on, gathers the results and alone writes.
#pragma once

#include <mpi.h>

namespace pibench {

inline constexpr int root = 0;

struct place {
  MPI_Comm comm;
  int rank;
  int ranks;
  bool is_root() const { return rank == root; }
};

}  // namespace pibench
