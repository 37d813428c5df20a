/*
 * Collects two ints and a host name from each rank and joins them on rank 0 with the indices it
 * already has; both gathers are collective, so every rank must make the call or none.
 */
#include "cluster/rank_hosts.h"

#include <cstring>
#include <string>

namespace pibench {

std::vector<rank_details> gathered_ranks(const place& here, int threads, std::uint32_t ms,
                                         const std::vector<term_range>& shares) {
  const int mine[2] = {threads, static_cast<int>(ms)};
  // Sent whole, since MPI_Gather takes the same count from each rank; the zeros after the name let
  // strnlen find its end.
  char host[MPI_MAX_PROCESSOR_NAME] = {};
  int length = 0;
  MPI_Get_processor_name(host, &length);
  const auto all = static_cast<std::size_t>(here.is_root() ? here.ranks : 0);
  std::vector<int> numbers(all * 2);
  std::vector<char> hosts(all * MPI_MAX_PROCESSOR_NAME);
  MPI_Gather(mine, 2, MPI_INT, numbers.data(), 2, MPI_INT, root, here.comm);
  MPI_Gather(host, MPI_MAX_PROCESSOR_NAME, MPI_CHAR, hosts.data(), MPI_MAX_PROCESSOR_NAME, MPI_CHAR,
             root, here.comm);
  std::vector<rank_details> ranks(all);
  for (std::size_t r = 0; r < all; ++r) {
    const char* name = &hosts[r * MPI_MAX_PROCESSOR_NAME];
    // Rank 1's threads are at numbers[2], its milliseconds at numbers[3], cast back to the
    // unsigned value they had before the trip.
    ranks[r] = {std::string(name, strnlen(name, MPI_MAX_PROCESSOR_NAME)), numbers[2 * r], shares[r],
                static_cast<std::uint32_t>(numbers[2 * r + 1])};
  }
  return ranks;
}

}  // namespace pibench
