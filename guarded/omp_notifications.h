// The third step of the guarded start-up and the one step of the shutdown: telling the OpenMP
// runtime that the program begins and ends. Only some runtimes have entry points for this (LLVM's
// does, GCC's libgomp does not); the build probes the runtime it links and, where there are none,
// these functions make no call at all.
#pragma once

namespace pibench {

void notify_omp_program_begin();
void notify_omp_program_end();

}  // namespace pibench
