"""tools/benchmark --compare: result files side by side, by ratio, interval and verdict (bench/compare-results)."""
