#include <climits>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/processors.h"
#include "sum/base/team_size.h"

namespace pibench {
namespace {

bool blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// A count of one or more, with blanks around it, saturated at INT_MAX; nothing for anything else.
std::optional<int> count_of(std::string_view text) {
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  long long count = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    count = count * 10 + (c - '0');
    if (count > INT_MAX) count = INT_MAX;
  }
  if (count < 1) return std::nullopt;
  return static_cast<int>(count);
}

}  // namespace

team_settings settings_of(const char* num_threads, const char* thread_limit, int processors) {
  team_settings settings;
  settings.processors = processors > 0 ? processors : 1;
  settings.threads = settings.processors;
  settings.thread_limit = INT_MAX;
  if (num_threads != nullptr) {
    const std::string_view list(num_threads);
    if (const auto count = count_of(list.substr(0, list.find(',')))) settings.threads = *count;
  }
  if (thread_limit != nullptr) {
    if (const auto limit = count_of(thread_limit)) settings.thread_limit = *limit;
  }
  return settings;
}

team_settings read_team_settings() {
  return settings_of(std::getenv("OMP_NUM_THREADS"), std::getenv("OMP_THREAD_LIMIT"),
                     available_processors());
}

}  // namespace pibench
