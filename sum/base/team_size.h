// How many threads a team of either method has: what OpenMP's settings give a parallel region,
// within what the work can use and what the machine can hold. A pure function of those values,
// with the thin reader of the runtime beside it.
#pragma once

#include <cstdint>

namespace pibench {

// The values the team's size is decided by, as OpenMP's variables give them.
struct team_settings {
  int threads = 1;       // the default team (OMP_NUM_THREADS, else one thread per processor)
  int thread_limit = 1;  // the most threads of a region (OMP_THREAD_LIMIT, else no limit)
  int processors = 1;    // the processors the process may run on
};

// A team larger than the processors only shares them, yet a user may ask for one on purpose: to
// see the bits hold on it, or to test on a small machine what a large one runs. A few threads a
// processor allow that, while no setting (OMP_NUM_THREADS=100000, or a number the runtime wraps)
// starts thousands, each with its stack, its forty microseconds of start and a slot of the
// process table that other users' programs need too.
inline constexpr int threads_per_processor = 4;

// The team for work that keeps at most `work` threads busy: the settings' team, no larger than
// their thread limit (as the runtime sizes a parallel region), nor threads_per_processor times
// the processors, nor the work; at least the calling thread.
int team_size(const team_settings& settings, std::int64_t work);

// The settings that OpenMP's variables give, as a parallel region of the runtime reads them: the
// team, OMP_NUM_THREADS's first count (a list names the teams of nested regions); the limit,
// OMP_THREAD_LIMIT. A variable that is unset, or not a count of one or more, leaves the default:
// one thread per processor, and no limit. A count too large for an int is as large as an int can
// be. Either variable may be null (unset).
team_settings settings_of(const char* num_threads, const char* thread_limit, int processors);

// The settings of this process: its variables and the processors of its affinity mask. Read by
// the program itself, not through an OpenMP runtime: the sums start no region of one, and LLVM's
// runtime aborts the process at its start on a count it cannot hold (OMP_NUM_THREADS=99999999999).
team_settings read_team_settings();

}  // namespace pibench
