#include "cluster/gather_results.h"

#include <cstddef>
#include <cstdint>

#include "cluster/gather.h"
#include "cluster/sleeping_wait.h"

namespace pibench {
namespace {

// The three integers and the sum at their places in piece_join, and its whole size as the extent,
// so that an array of joins is an array of this type.
MPI_Datatype piece_join_type() {
  const int lengths[4] = {1, 1, 1, 1};
  const MPI_Aint places[4] = {offsetof(piece_join, first), offsetof(piece_join, last),
                              offsetof(piece_join, sum), offsetof(piece_join, tie)};
  const MPI_Datatype types[4] = {MPI_INT64_T, MPI_INT64_T, MPI_DOUBLE, MPI_INT64_T};
  MPI_Datatype fields = MPI_DATATYPE_NULL;
  MPI_Datatype result = MPI_DATATYPE_NULL;
  MPI_Type_create_struct(4, lengths, places, types, &fields);
  MPI_Type_create_resized(fields, 0, sizeof(piece_join), &result);
  MPI_Type_free(&fields);
  MPI_Type_commit(&result);
  return result;
}

// A run join is nothing but 64-bit integers.
MPI_Datatype run_join_type() {
  static_assert(sizeof(run_join) % sizeof(std::int64_t) == 0, "a run join is 64-bit words");
  MPI_Datatype result = MPI_DATATYPE_NULL;
  MPI_Type_contiguous(static_cast<int>(sizeof(run_join) / sizeof(std::int64_t)), MPI_INT64_T,
                      &result);
  MPI_Type_commit(&result);
  return result;
}

template <class Join>
gathered_joins<Join> gather(MPI_Comm comm, int root, std::span<const Join> mine,
                            MPI_Datatype type) {
  int rank = 0;
  int ranks = 1;
  MPI_Comm_rank(comm, &rank);
  MPI_Comm_size(comm, &ranks);
  // A rank that has summed its share may wait seconds for the others, perhaps on the same cores,
  // so each waits asleep: rank 0 for every count, the others for their own sends. No barrier comes
  // first: each rank's count and joins leave the moment it is done, so a rank behind a slow link
  // costs the job one crossing of that link here, not the three of a barrier and then a gather.
  // Rank 0's gather of the joins themselves, every count in hand, runs at full speed.
  const std::int64_t count = static_cast<std::int64_t>(mine.size());
  std::vector<std::int64_t> counts(rank == root ? static_cast<std::size_t>(ranks) : 0);
  MPI_Request counted = MPI_REQUEST_NULL;
  MPI_Igather(&count, 1, MPI_INT64_T, counts.data(), 1, MPI_INT64_T, root, comm, &counted);
  gathered_joins<Join> out;
  MPI_Request sent = MPI_REQUEST_NULL;
  if (rank == root) {
    wait_sleeping(counted);
    out.bounds.push_back(0);
    for (const std::int64_t c : counts)
      out.bounds.push_back(out.bounds.back() + static_cast<std::size_t>(c));
    const gather_layout layout = layout_of(out.bounds);
    out.joins.resize(out.bounds.back());
    MPI_Igatherv(mine.data(), static_cast<int>(mine.size()), type, out.joins.data(),
                 layout.counts.data(), layout.displacements.data(), type, root, comm, &sent);
    MPI_Wait(&sent, MPI_STATUS_IGNORE);
  } else {
    MPI_Igatherv(mine.data(), static_cast<int>(mine.size()), type, nullptr, nullptr, nullptr, type,
                 root, comm, &sent);
    wait_sleeping(counted);
    wait_sleeping(sent);
  }
  MPI_Type_free(&type);
  return out;
}

}  // namespace

gathered_joins<piece_join> gather_joins(MPI_Comm comm, int root, std::span<const piece_join> mine) {
  return gather(comm, root, mine, piece_join_type());
}

gathered_joins<run_join> gather_joins(MPI_Comm comm, int root, std::span<const run_join> mine) {
  return gather(comm, root, mine, run_join_type());
}

}  // namespace pibench
