/*
 * Rewrites both control registers from their current values, because x87 and SSE arithmetic keep
 * separate exception masks.
 */
#include "guarded/fp_control.h"

#include "guarded/fp_registers.h"

namespace pibench {

void arm_floating_point_traps() {
  x87_clear_exceptions();
  write_x87_control_word(guarded_x87_control_word(read_x87_control_word()));
  write_mxcsr(guarded_mxcsr(read_mxcsr()));
}

}  // namespace pibench
