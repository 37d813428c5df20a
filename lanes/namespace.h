// The namespace a lane header and the kernels written over it live in, which the build sets for
// each path's file (PIBENCH_LANES, cmake/isa_paths.cmake). The linker keeps one copy of an inline
// function for the whole program, and that copy could be the one compiled with another file's
// target flags: in a namespace of its own file's instruction set, no inline function is shared by
// two paths, however much of the code they share.
#pragma once

#if !defined(PIBENCH_LANES)
#error "lanes are for a path's own file, whose build names its namespace in PIBENCH_LANES"
#endif
