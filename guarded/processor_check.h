// The first step of the guarded start-up: refuse, with a message and exit status 1, a processor
// that lacks any of the required features. The program's own code is built for the plain x86-64
// baseline, so nothing before this check needs more than what it guards.
#pragma once

#include <cstdint>

namespace pibench {

// The processor's feature set (cpu_features.h), determined on first use and kept for the rest of
// the process; 0 means not determined yet (a determined set always holds the baseline bit).
extern std::uint64_t processor_features;

// Determines processor_features if it is still 0, and returns it. Reads CPUID leaf 0, and leaf 1
// only when leaf 0 reports it and the vendor qualifies.
std::uint64_t determine_processor_features();

// The refusal: an empty line, the message with the list of missing features, another empty line.
inline constexpr char refusal_format[] =
    "\nPlease verify that both the operating system and the processor support Intel(R) %s "
    "instructions.\n\n";

// Returns when the processor has every feature in `required`, touching nothing else. Otherwise
// prints the refusal text on stdout and ends the process with status 1 through exit(), so that
// the text is flushed to a pipe or a file as well.
void check_processor(std::uint64_t required);

}  // namespace pibench
