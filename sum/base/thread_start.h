// Where the helper pool starts its threads: in a file and library of its own, so that a test
// program can link a start that fails on purpose, as one fails where the system has no thread to
// give (a process limit, no memory for a stack).
#pragma once

#include <thread>

namespace pibench {

// A thread running body(context); throws std::system_error, as std::thread does, where none can
// be started.
std::thread start_thread(void (*body)(void*), void* context);

}  // namespace pibench
