"""The parts of tools/accuracy: the interval counts it runs, one run of pi_exact read and checked, the
exact error of the pi it printed, and the CSV and plot it leaves."""
