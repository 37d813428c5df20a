// The one collective that carries the pieces' results to rank 0, as an MPI datatype that matches
// piece_result field for field, so that nothing is packed or unpacked on either side.
#pragma once

#include <mpi.h>

#include <span>

#include "cluster/gather.h"
#include "exact/piece_paths.h"

namespace pibench {

// On the root, `results` has a slot for every span of the plan and already holds the root's own
// share in place; on any other rank it holds just that rank's share. Afterwards the root's holds
// every rank's results where the layout puts them.
void gather_results(MPI_Comm comm, int root, const gather_layout& layout,
                    std::span<piece_result> results);

}  // namespace pibench
