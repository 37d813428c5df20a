"""The scaling sweep behind tools/scaling: runs the built programs at several team sizes and reports the
median times, the speed-up over pi_serial and the parallel efficiency."""
