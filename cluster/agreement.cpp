#include "cluster/agreement.h"

#include "cluster/cluster_help.h"
#include "cluster/verdict.h"
#include "sum/plan_crossings.h"

namespace pibench {

parsed_options agreed_verdict(const place& here, const std::vector<std::string>& args) {
  parsed_options parsed;
  if (here.is_root()) parsed = parse_options(cluster_help(), args);
  verdict_words words = encode_verdict(parsed);
  MPI_Bcast(words.data(), static_cast<int>(words.size()), MPI_INT64_T, root, here.comm);
  return here.is_root() ? parsed : decode_verdict(words);
}

std::vector<std::int64_t> agreed_crossings(const place& here, sum_method method, std::int64_t n,
                                           double width) {
  std::vector<std::int64_t> crossings;
  if (here.is_root()) crossings = plan_crossings(method, n, width);
  std::int64_t count = static_cast<std::int64_t>(crossings.size());
  MPI_Bcast(&count, 1, MPI_INT64_T, root, here.comm);
  crossings.resize(static_cast<std::size_t>(count));
  MPI_Bcast(crossings.data(), static_cast<int>(count), MPI_INT64_T, root, here.comm);
  return crossings;
}

}  // namespace pibench
