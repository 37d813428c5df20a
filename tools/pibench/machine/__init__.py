"""bash tools/benchmark with no mode: this machine's number, checked and kept (bench/measure-machine)."""
