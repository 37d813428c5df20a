"""The scaling sweep behind tools/scaling: runs the built programs at several team sizes (and rank
counts, for a program under MPI) and reports the median times, the speed-up and the parallel
efficiency."""
