/*
 * Builds the text of --details from figures already on rank 0, with no MPI call of its own.
 */
#include "cluster/cluster_details.h"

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

std::string cluster_details_lines(const report_details& run, const gather_details& gathered,
                                  std::span<const rank_details> ranks) {
  std::string text = details_lines(run) + "ranks: " + std::to_string(ranks.size()) + "\n" +
                     "gathered results: " + std::to_string(gathered.results) + "\n" +
                     "gathered bytes: " + std::to_string(gathered.bytes) + "\n";
  // The number printed is the position in the span, so ranks[r] must be rank r's entry:
  // rank_details carries no rank of its own.
  for (std::size_t r = 0; r < ranks.size(); ++r) text += rank_line(static_cast<int>(r), ranks[r]);
  return text;
}

}  // namespace pibench
