#include "cluster/cluster_help.h"

namespace pibench {

const program_text& cluster_help() {
  static const program_text text{
      "pi_cluster",
      "Computes pi_serial's strict left-to-right sum of pi, bit for bit, in shares\n"
      "dealt out to MPI ranks, each rank summing its share on its own team of threads.",
      "Start it under Open MPI's launcher, one rank per host or per group of cores:\n"
      "  mpirun -np 2 --bind-to none -x OMP_NUM_THREADS pi_cluster --details\n"
      "  mpirun --host node1,node2 -x OMP_NUM_THREADS pi_cluster\n"
      "or alone, as a single rank. mpirun wants --oversubscribe for more ranks than\n"
      "cores on a host, and --allow-run-as-root when run as root.\n"
      "\n"
      "Each rank's team has OMP_NUM_THREADS threads, or one per processor the rank may\n"
      "use when that is unset, within OMP_THREAD_LIMIT, four a processor and its share\n"
      "(by runs, only as many of those as its share needs), and fewer where the system\n"
      "gives fewer; -x OMP_NUM_THREADS hands the variable to every rank.\n"
      "Only rank 0 writes to standard output.\n"
      "\n"
      "--details adds 'ranks: R', 'gathered results: K' and 'gathered bytes: B' (what\n"
      "rank 0 gathered for its ordered pass, its own among them: each rank joins its\n"
      "results of one binade into one, so a few a binade whatever the intervals), and\n"
      "a line per rank: its host, its threads, the first and last index of its share\n"
      "(or 'no indices'; by runs, neighbouring shares may overlap), and its\n"
      "milliseconds from the start to the end of its share:\n"
      "  rank 1: host node2, threads 8, indices 500063667 to 999999999, 73 ms\n"
      "then rank 0's phases in seconds: 'time crossings', 'time plan', 'time team',\n"
      "'time gather', 'time ordered pass' and 'time total'.\n"
      "\n"
      "Exit status: 0 done, 1 the output could not be written, 2 a wrong command line;\n"
      "a rank that fails ends the whole job.\n"};
  return text;
}

}  // namespace pibench
