/*
 * Packs a parse outcome into four integers and unpacks them again; both functions must keep the
 * same order of words.
 */
#include "cluster/verdict.h"

namespace pibench {

verdict_words encode_verdict(const parsed_options& parsed) {
  return {static_cast<std::int64_t>(parsed.what), parsed.options.intervals,
          parsed.options.details ? 1 : 0, static_cast<std::int64_t>(parsed.options.method)};
}

// options.output is not among the words, so it keeps its default here.
parsed_options decode_verdict(const verdict_words& words) {
  parsed_options parsed;
  parsed.what = static_cast<parsed_options::outcome>(words[0]);
  parsed.options.intervals = words[1];
  parsed.options.details = words[2] != 0;
  parsed.options.method = static_cast<sum_method>(words[3]);
  return parsed;
}

}  // namespace pibench
