// pi_cluster: pi_serial's strict left-to-right sum, bit for bit, by either method of the exact
// sum, its plan's items shared out to MPI ranks, each summing its share on its own team of threads,
// and joined on rank 0 by the method's ordered step (the ordered pass, or the walk of the runs). It
// runs under mpirun or srun, or as a single process with no launcher.
#include <mpi.h>

#include "cluster/cluster_program.h"

extern "C" int wmain(int argc, wchar_t* argv[]) {
  int thread_level = MPI_THREAD_SINGLE;
  MPI_Init_thread(nullptr, nullptr, MPI_THREAD_FUNNELED, &thread_level);
  const int status = pibench::cluster_program(MPI_COMM_WORLD, thread_level, argc, argv);
  MPI_Finalize();
  return status;
}
