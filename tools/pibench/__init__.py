"""The Python of the project's tools and benchmarks, one package that the commands of tools/ and
bench/ import: the helpers they share (the project's version, the conditions of a build, the noise of
a set of timings, the results file, the plot's matplotlib) here, and each command's own parts in a
folder named for it (scaling/ and accuracy/ for tools/scaling and tools/accuracy, bench/ for
bench/compare-programs, compare-cluster and kernel-table)."""

import os

# The source tree this package is part of (it lives in tools/pibench/): the tools read its version,
# and take their default build and output folders in it.
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
