// pi_parallel_guarded: pi_parallel's OpenMP summation and report, behind the guarded start-up,
// which every thread of the team repeats for itself before its first term.
#include "guarded/startup.h"
#include "kernel/integration.h"
#include "kernel/timed_report.h"
#include "parallel/parallel_sum.h"

extern "C" int wmain(int /*argc*/, wchar_t* /*argv*/[]) {
  pibench::guarded_startup();
  const int status = pibench::timed_report(
      [] { return pibench::parallel_sum(pibench::step, pibench::guarded_thread_start); });
  pibench::guarded_shutdown();
  return status;
}
