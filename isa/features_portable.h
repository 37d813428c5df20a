// The instruction sets the kernels may use on a processor family without a vector path of its own:
// none beyond plain C++, so every kernel runs its scalar path. The same names as on the families
// that have paths, so that the table and the chooser are the same code everywhere. Included by
// isa/features.h, never on its own.
#pragma once

#include <cstdint>

namespace pibench {

// A set of instruction-set extensions beyond the family's baseline; always empty here.
using isa_set = std::uint32_t;

// Nothing to read: no path asks for anything.
struct isa_registers {};

constexpr isa_set isa_from_registers(const isa_registers&) { return 0; }

constexpr isa_registers read_isa_registers() { return {}; }

}  // namespace pibench
