// The one collective that carries the items' results to rank 0, as an MPI datatype that matches
// the result field for field, so that nothing is packed or unpacked on either side.
#pragma once

#include <mpi.h>

#include <span>

#include "cluster/gather.h"
#include "sum/base/piece_result.h"
#include "sum/runs/run_sum.h"

namespace pibench {

// On the root, `results` has a slot for every item of the plan and already holds the root's own
// share in place; on any other rank it holds just that rank's share. Afterwards the root's holds
// every rank's results where the layout puts them.
void gather_results(MPI_Comm comm, int root, const gather_layout& layout,
                    std::span<piece_result> results);

// The same for the run sums of a runs plan's items, as plain 64-bit integers.
void gather_results(MPI_Comm comm, int root, const gather_layout& layout,
                    std::span<run_sum> results);

}  // namespace pibench
