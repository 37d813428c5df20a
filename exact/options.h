// The command line of the programs that compute the exact sum: what to run, or why not.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pibench {

// How the sum is computed: every term, or the runs of equal rounded terms (exact/run_levels.h).
enum class sum_method { terms, runs };

struct exact_options {
  std::int64_t intervals = 1'000'000'000;
  bool details = false;
  sum_method method = sum_method::terms;
};

// "terms" or "runs".
const char* method_name(sum_method method);

struct parsed_options {
  enum class outcome { run, help, refused };
  outcome what = outcome::run;
  exact_options options;
  // For help, the usage text; for refused, one line naming the problem (no line end).
  std::string text;
};

// args are the arguments after the program's name. A pure function, so that every process of a
// run that is given the same arguments reaches the same verdict.
parsed_options parse_options(const std::string& program, const std::vector<std::string>& args);

}  // namespace pibench
