"""tools/docs: the checks that keep README.md and docs/*.md true, and the blocks and figures they
include, written from the results the tools left."""
