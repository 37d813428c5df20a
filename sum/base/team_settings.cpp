// The thin reader of the team's settings: the OpenMP runtime's own view of its variables and of
// the processors the process may run on (both runtimes count those of its affinity mask).
#include <omp.h>

#include "sum/base/team_size.h"

namespace pibench {

team_settings read_team_settings() {
  return {omp_get_max_threads(), omp_get_thread_limit(), omp_get_num_procs()};
}

}  // namespace pibench
