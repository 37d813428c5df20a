// The text that names missing features in the refusal message: "A", "A and B", "A, B and C".
#pragma once

#include <cstddef>
#include <cstdint>

namespace pibench {

// The refusal message's list never exceeds this many characters (plus the terminator).
inline constexpr std::size_t feature_list_capacity = 1024;

// Appends text to the terminated string in buffer, keeping at most capacity - 1 characters and
// the terminator: whatever does not fit is dropped. capacity counts the whole buffer.
void append_bounded(char* buffer, std::size_t capacity, const char* text);

// Writes into buffer (of capacity characters, terminator included) the names of the features in
// `missing`, in bit order, from bit 1 up: each name after the first is held back until the next
// arrives and is then appended after ", ", the last after " and ". Unnamed bits are skipped.
void missing_feature_list(std::uint64_t missing, char* buffer, std::size_t capacity);

}  // namespace pibench
