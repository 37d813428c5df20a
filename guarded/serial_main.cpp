// pi_serial_guarded: pi_serial's summation and report, behind the guarded start-up.
#include "guarded/startup.h"
#include "kernel/run_timed.h"
#include "serial/serial_sum.h"

extern "C" int wmain(int /*argc*/, wchar_t* /*argv*/[]) {
  pibench::guarded_startup();
  const int status = pibench::run_timed(pibench::serial_sum);
  pibench::guarded_shutdown();
  return status;
}
