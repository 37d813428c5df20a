// pi_serial: every term on the calling thread, in index order.
#include "kernel/run_timed.h"
#include "serial/serial_sum.h"

extern "C" int wmain(int /*argc*/, wchar_t* /*argv*/[]) {
  return pibench::run_timed(pibench::serial_sum);
}
