// Text after the report line, written with the same care as the report: a write that fails is
// said on standard error and becomes exit status 1, never passed off as success.
#pragma once

#include <string>

namespace pibench {

// Writes the text to standard output and flushes it; returns 0, or 1 after one line on stderr.
int write_lines(const std::string& text);

}  // namespace pibench
