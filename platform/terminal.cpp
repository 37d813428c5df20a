// The POSIX names, which MinGW-w64's C runtime provides too (as aliases of _isatty and _fileno).
#include "platform/terminal.h"

#include <stdio.h>
#include <unistd.h>

namespace pibench {

bool stderr_is_terminal() { return isatty(fileno(stderr)) != 0; }

}  // namespace pibench
