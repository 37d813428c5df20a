// pi_cluster on the ranks of a communicator: the options agreed on rank 0's word, the items of the
// method's plan (pieces of terms, or items of levels and pieces for the runs method) dealt out in
// contiguous shares, each share summed by its rank's team of threads, the results gathered to rank
// 0 for the method's ordered step, and the report printed by rank 0 alone.
#pragma once

#include <mpi.h>

namespace pibench {

// Every rank of comm calls this with its entry's arguments (argv[0] the program's name) and the
// thread level MPI provided; it returns the rank's exit status. A rank that cannot go on ends the
// whole job with MPI_Abort rather than leave the others waiting in a collective.
int cluster_program(MPI_Comm comm, int thread_level, int argc, const wchar_t* const argv[]);

}  // namespace pibench
