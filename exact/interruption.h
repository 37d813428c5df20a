// What a run leaves undone when a signal ends it (Ctrl-C, a closed terminal's SIGHUP, the
// launcher's SIGTERM, an abort, any signal whose default ends the process: see
// platform/ending_signals.h): a progress line still on the terminal, and the temporary file of a
// report not yet in place. The handler clears the one and removes the other with async-signal-safe
// calls only, then hands the signal on, so that the process ends by it as it always did. Only a
// SIGKILL, which no process can catch, leaves the temporary behind.
#pragma once

#include <cstddef>
#include <string>

namespace pibench {

// The width of the progress line on standard error, to be blanked: 0 once it is cleared. A line
// wider than the handler's blanks (200 columns) is blanked that far.
void on_interrupt_clear_line(std::size_t width);

// The temporary file to remove; an empty path once the file is in place or removed. A path too
// long for the handler's buffer is not remembered (it then stays behind, as after a SIGKILL).
void on_interrupt_remove(const std::string& path);

}  // namespace pibench
