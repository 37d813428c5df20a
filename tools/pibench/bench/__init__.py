"""The benchmarks' scripts behind bench/compare-programs, bench/compare-cluster (with its --hosts mode,
cluster_hosts) and bench/kernel-table, and the command line they share."""
