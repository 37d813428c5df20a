// The floating-point traps on a processor of another family than x86-64. They are never armed
// there: the guarded programs' processor check, which runs first, asks CPUID for an Intel processor
// with the features up to SSSE3, and a processor without CPUID has none of them, so the programs
// refuse it and exit before this is reached. Nor could ARM's FPCR stand in: its trap-enable bits
// are optional, and most 64-bit ARM processors (and qemu) ignore them, so a guarded program there
// would run unguarded while claiming to be guarded.
//
// Reaching this all the same means the check let such a processor through: stop rather than run
// without the traps the program promises.
#include <cstdlib>

#include "guarded/fp_control.h"

namespace pibench {

void arm_floating_point_traps() { std::abort(); }

}  // namespace pibench
