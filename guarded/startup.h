// What the guarded programs add around the plain programs' sequence: guarded_startup() is the
// first thing wmain does, guarded_shutdown() the last before it returns, and every thread of
// pi_parallel_guarded's team runs guarded_thread_start() before its first term.
#pragma once

namespace pibench {

// Refuses an unqualified processor (the process ends there with status 1), unmasks the
// invalid-operation, division-by-zero and overflow exceptions, and tells the OpenMP runtime that
// the program begins.
void guarded_startup();

// Unmasks the same exceptions on the calling thread. The start-up arms only the thread that runs
// it, and a new thread does not inherit that everywhere: the Windows threads of the OpenMP runtime
// start with every exception masked.
void guarded_thread_start();

// Tells the OpenMP runtime that the program ends.
void guarded_shutdown();

}  // namespace pibench
