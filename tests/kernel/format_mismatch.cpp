// Must not compile: the report's format wants a double and an unsigned, here given the other way
// round. Only the format attribute on runtime_printf lets the compiler see it.
#include "kernel/report.h"
#include "platform/win32.h"

int main() { return pibench::runtime_printf(pibench::report_format, 1234u, 3.14); }
