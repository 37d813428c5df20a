// <immintrin.h> for the AVX-512 paths. GCC 12's AVX-512 intrinsics start some results from a value
// left undefined on purpose (`__Y = __Y`, for an operand the instruction ignores) and then warn,
// wherever one is inlined, that it may be used uninitialized; GCC 13 no longer does. The warning is
// silenced for the header's own lines only, so the paths' code keeps it.
#pragma once

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
