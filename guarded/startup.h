// What the guarded programs add around the plain programs' sequence: guarded_startup() is the
// first thing wmain does, guarded_shutdown() the last before it returns.
#pragma once

namespace pibench {

// Refuses an unqualified processor (the process ends there with status 1), unmasks the
// invalid-operation, division-by-zero and overflow exceptions, and tells the OpenMP runtime that
// the program begins.
void guarded_startup();

// Tells the OpenMP runtime that the program ends.
void guarded_shutdown();

}  // namespace pibench
