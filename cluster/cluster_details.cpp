#include "cluster/cluster_details.h"

#include "platform/tick_count.h"

namespace pibench {

std::string rank_line(int rank, const rank_details& details) {
  // An empty share has no index to name, so the test comes before first and last are turned into
  // text.
  const std::string share = details.terms.empty()
                                ? std::string("no indices")
                                : "indices " + std::to_string(details.terms.first) + " to " +
                                      std::to_string(details.terms.last);
  return "rank " + std::to_string(rank) + ": host " + details.host + ", threads " +
         std::to_string(details.threads) + ", " + share + ", " + std::to_string(details.ms) +
         " ms\n";
}

std::string cluster_time_lines(const cluster_readings& at, std::int64_t per_second) {
  const auto line = [&](const char* name, std::int64_t from, std::int64_t to) {
    return time_line(name, seconds_between(from, to, per_second));
  };
  return line("crossings", at.start, at.agreed) + line("plan", at.agreed, at.planned) +
         line("team", at.planned, at.summed) + line("gather", at.summed, at.gathered) +
         line("ordered pass", at.gathered, at.joined) + line("total", at.start, at.end);
}

std::string cluster_details_lines(const report_details& run, const gather_details& gathered,
                                  std::span<const rank_details> ranks, const std::string& times) {
  std::string text = details_lines(run) + "ranks: " + std::to_string(ranks.size()) + "\n" +
                     "gathered results: " + std::to_string(gathered.results) + "\n" +
                     "gathered bytes: " + std::to_string(gathered.bytes) + "\n";
  for (std::size_t r = 0; r < ranks.size(); ++r) text += rank_line(static_cast<int>(r), ranks[r]);
  return text + times;
}

}  // namespace pibench
