/*
 * Runs the processor check first, since it may end the process before traps are armed or the
 * OpenMP runtime is notified.
 */
#include "guarded/startup.h"

#include "guarded/cpu_features.h"
#include "guarded/fp_control.h"
#include "guarded/omp_notifications.h"
#include "guarded/processor_check.h"

namespace pibench {

void guarded_startup() {
  check_processor(guarded_required_features);
  arm_floating_point_traps();
  notify_omp_program_begin();
}

void guarded_thread_start() { arm_floating_point_traps(); }

void guarded_shutdown() { notify_omp_program_end(); }

}  // namespace pibench
