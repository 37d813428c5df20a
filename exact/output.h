// Text after the report line, or instead of it, written with the same care as the report: a write
// that fails is said on standard error and becomes exit status 1, never passed off as success.
#pragma once

#include <string>

namespace pibench {

// Writes the text to standard output and flushes it; returns 0, or 1 after one line on stderr,
// "PROGRAM: WHAT could not be written to standard output" (what: "the details", "the help").
int write_lines(const std::string& program, const std::string& what, const std::string& text);

}  // namespace pibench
