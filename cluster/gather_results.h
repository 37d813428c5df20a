// The collectives that carry each rank's spans (its share's results, joined by binade) to rank 0,
// as MPI datatypes that match a span field for field, so that nothing is packed or unpacked on
// either side.
#pragma once

#include <mpi.h>

#include <cstddef>
#include <span>
#include <vector>

#include "sum/runs/run_combine.h"
#include "sum/terms/combine.h"

namespace pibench {

// On the root, every rank's spans in rank order, rank r's at [bounds[r], bounds[r + 1]); empty
// elsewhere.
template <class Span>
struct gathered_spans {
  std::vector<Span> spans;
  std::vector<std::size_t> bounds;
};

// Every rank calls it with its own spans, as many as it has.
gathered_spans<piece_span> gather_spans(MPI_Comm comm, int root, std::span<const piece_span> mine);

// The same for the spans of a runs plan, as plain 64-bit integers.
gathered_spans<run_span> gather_spans(MPI_Comm comm, int root, std::span<const run_span> mine);

}  // namespace pibench
