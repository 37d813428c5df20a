// pi_serial: every term on the calling thread, in index order.
#include "kernel/timed_report.h"
#include "serial/serial_sum.h"

extern "C" int wmain(int /*argc*/, wchar_t* /*argv*/[]) {
  return pibench::timed_report(pibench::serial_sum);
}
