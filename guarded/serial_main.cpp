// pi_serial_guarded: pi_serial's summation and report, behind the guarded start-up.
#include "guarded/startup.h"
#include "kernel/timed_report.h"
#include "serial/serial_sum.h"

extern "C" int wmain(int /*argc*/, wchar_t* /*argv*/[]) {
  pibench::guarded_startup();
  const int status = pibench::timed_report(pibench::serial_sum);
  pibench::guarded_shutdown();
  return status;
}
