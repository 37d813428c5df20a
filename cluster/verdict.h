// The options' verdict as a few integers, so that rank 0 can parse the command line and broadcast
// what it decided: every rank then runs, helps or refuses alike, even if a launcher handed the
// ranks different arguments. The help text and the refusal's message stay on rank 0, which alone
// prints them.
#pragma once

#include <array>
#include <cstdint>

#include "exact/options.h"

namespace pibench {

using verdict_words = std::array<std::int64_t, 4>;

verdict_words encode_verdict(const parsed_options& parsed);

// The outcome and the options; the text is left empty.
parsed_options decode_verdict(const verdict_words& words);

}  // namespace pibench
