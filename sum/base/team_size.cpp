#include "sum/base/team_size.h"

#include <algorithm>

namespace pibench {

int team_size(const team_settings& settings, std::int64_t work) {
  const std::int64_t machine =
      std::int64_t{threads_per_processor} * std::max(settings.processors, 1);
  const std::int64_t team = std::min(
      {std::int64_t{settings.threads}, std::int64_t{settings.thread_limit}, machine, work});
  return static_cast<int>(std::max<std::int64_t>(team, 1));
}

}  // namespace pibench
