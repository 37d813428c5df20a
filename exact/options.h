// The command line of the programs that compute the exact sum: what to run, or why not.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sum/base/sum_method.h"

namespace pibench {

struct exact_options {
  std::int64_t intervals = 1'000'000'000;
  bool details = false;
  sum_method method = sum_method::terms;
  std::string output;  // --output FILE; empty for standard output
};

// "terms" or "runs".
const char* method_name(sum_method method);

struct parsed_options {
  enum class outcome { run, help, version, refused };
  outcome what = outcome::run;
  exact_options options;
  // For help and version, the text to print; for refused, one line naming the program, the
  // problem and where to read the usage (no line end).
  std::string text;
};

// What a program's help says beside the options: its name (also the first word of every message),
// a line on what it does, and the text after the options.
struct program_text {
  std::string name;
  std::string description;
  std::string footer;
};

// args are the arguments after the program's name. A pure function, so that every process of a
// run that is given the same arguments reaches the same verdict.
parsed_options parse_options(const program_text& program, const std::vector<std::string>& args);

// The line that refuses a command line: "NAME: PROBLEM (see NAME --help)".
std::string refusal(const std::string& program, const std::string& problem);

}  // namespace pibench
