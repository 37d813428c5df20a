// pi_parallel: the terms summed by an OpenMP team; the runtime's default (OMP_NUM_THREADS, else one
// thread per processor) decides its size.
#include "kernel/integration.h"
#include "kernel/timed_report.h"
#include "parallel/parallel_sum.h"

extern "C" int wmain(int /*argc*/, wchar_t* /*argv*/[]) {
  return pibench::timed_report([] { return pibench::parallel_sum(pibench::step); });
}
