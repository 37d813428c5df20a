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
  // A rank that has summed its share may wait seconds for the others, perhaps on the same cores:
  // it waits asleep at a barrier, and the gather itself, with every rank there, runs at full speed
  // (sleeping between the polls of its transfer would slow the transfer down instead).
  MPI_Request everyone_done = MPI_REQUEST_NULL;
  MPI_Ibarrier(comm, &everyone_done);
  wait_sleeping(everyone_done);
  // How many each rank sends, then the joins themselves where those counts put them.
  const std::int64_t count = static_cast<std::int64_t>(mine.size());
  std::vector<std::int64_t> counts(rank == root ? static_cast<std::size_t>(ranks) : 0);
  MPI_Gather(&count, 1, MPI_INT64_T, counts.data(), 1, MPI_INT64_T, root, comm);
  gathered_joins<Join> out;
  if (rank == root) {
    out.bounds.push_back(0);
    for (const std::int64_t c : counts)
      out.bounds.push_back(out.bounds.back() + static_cast<std::size_t>(c));
    const gather_layout layout = layout_of(out.bounds);
    out.joins.resize(out.bounds.back());
    MPI_Gatherv(mine.data(), static_cast<int>(mine.size()), type, out.joins.data(),
                layout.counts.data(), layout.displacements.data(), type, root, comm);
  } else {
    MPI_Gatherv(mine.data(), static_cast<int>(mine.size()), type, nullptr, nullptr, nullptr, type,
                root, comm);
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
