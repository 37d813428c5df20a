// The collectives that carry each rank's joins (its share's results, joined by binade) to rank 0,
// as MPI datatypes that match a join field for field, so that nothing is packed or unpacked on
// either side.
#pragma once

#include <mpi.h>

#include <cstddef>
#include <span>
#include <vector>

#include "sum/runs/run_combine.h"
#include "sum/terms/combine.h"

namespace pibench {

// On the root, every rank's joins in rank order, rank r's at [bounds[r], bounds[r + 1]); empty
// elsewhere.
template <class Join>
struct gathered_joins {
  std::vector<Join> joins;
  std::vector<std::size_t> bounds;
};

// Every rank calls it with its own joins, as many as it has.
gathered_joins<piece_join> gather_joins(MPI_Comm comm, int root, std::span<const piece_join> mine);

// The same for the joins of a runs plan, as plain 64-bit integers.
gathered_joins<run_join> gather_joins(MPI_Comm comm, int root, std::span<const run_join> mine);

}  // namespace pibench
