// The signals whose default action ends the process (on a POSIX system every one of them but
// SIGKILL, which cannot be caught; on Windows those the C runtime raises: Ctrl-C, Ctrl-Break,
// abort, and its faults). Before such a signal ends the process, a cleanup of the program's runs;
// then the signal is handed on to what was there before, so that the process ends by it as it
// always did (with its status, and its core where one is dumped).
#pragma once

namespace pibench {

// Calls cleanup, with async-signal-safe calls only, on any of those signals, from the first call
// on; later calls change nothing. A signal that is ignored at the first call stays ignored (nohup,
// a shell's background job).
void on_ending_signal(void (*cleanup)());

}  // namespace pibench
