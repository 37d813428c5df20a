#include "cluster/gather_results.h"

#include <cstddef>
#include <cstdint>

#include "cluster/sleeping_wait.h"

namespace pibench {
namespace {

// The sum and the tie flag at their places in piece_result, and its whole size as the extent, so
// that an array of results is an array of this type.
MPI_Datatype piece_result_type() {
  const int lengths[2] = {1, 1};
  const MPI_Aint places[2] = {offsetof(piece_result, sum), offsetof(piece_result, tie)};
  const MPI_Datatype types[2] = {MPI_DOUBLE, MPI_CXX_BOOL};
  MPI_Datatype fields = MPI_DATATYPE_NULL;
  MPI_Datatype result = MPI_DATATYPE_NULL;
  MPI_Type_create_struct(2, lengths, places, types, &fields);
  MPI_Type_create_resized(fields, 0, sizeof(piece_result), &result);
  MPI_Type_free(&fields);
  MPI_Type_commit(&result);
  return result;
}

// A run sum is nothing but 64-bit integers.
MPI_Datatype run_sum_type() {
  static_assert(sizeof(run_sum) % sizeof(std::int64_t) == 0, "a run sum is 64-bit words");
  MPI_Datatype result = MPI_DATATYPE_NULL;
  MPI_Type_contiguous(static_cast<int>(sizeof(run_sum) / sizeof(std::int64_t)), MPI_INT64_T,
                      &result);
  MPI_Type_commit(&result);
  return result;
}

template <class Result>
void gather(MPI_Comm comm, int root, const gather_layout& layout, std::span<Result> results,
            MPI_Datatype type) {
  int rank = 0;
  MPI_Comm_rank(comm, &rank);
  // A rank that has summed its share may wait seconds for the others, perhaps on the same cores:
  // it waits asleep at a barrier, and the gather itself, with every rank there, runs at full speed
  // (sleeping between the polls of its transfer would slow the transfer down instead).
  MPI_Request everyone_done = MPI_REQUEST_NULL;
  MPI_Ibarrier(comm, &everyone_done);
  wait_sleeping(everyone_done);
  if (rank == root) {
    MPI_Gatherv(MPI_IN_PLACE, 0, type, results.data(), layout.counts.data(),
                layout.displacements.data(), type, root, comm);
  } else {
    MPI_Gatherv(results.data(), static_cast<int>(results.size()), type, nullptr, nullptr, nullptr,
                type, root, comm);
  }
  MPI_Type_free(&type);
}

}  // namespace

void gather_results(MPI_Comm comm, int root, const gather_layout& layout,
                    std::span<piece_result> results) {
  gather(comm, root, layout, results, piece_result_type());
}

void gather_results(MPI_Comm comm, int root, const gather_layout& layout,
                    std::span<run_sum> results) {
  gather(comm, root, layout, results, run_sum_type());
}

}  // namespace pibench
