/*
 * Turns a bit mask of missing features into readable text, built by bounded appends that cut the
 * text short rather than overrun the buffer.
 */
#include "guarded/feature_list.h"

#include "guarded/cpu_features.h"

namespace pibench {

void append_bounded(char* buffer, std::size_t capacity, const char* text) {
  // With no room even for the terminator, the final write would land outside the buffer.
  if (capacity == 0) return;
  std::size_t length = 0;
  while (length + 1 < capacity && buffer[length] != '\0') ++length;
  while (length + 1 < capacity && *text != '\0') buffer[length++] = *text++;
  buffer[length] = '\0';
}

void missing_feature_list(std::uint64_t missing, char* buffer, std::size_t capacity) {
  if (capacity == 0) return;
  buffer[0] = '\0';
  const char* held = nullptr;  // the name waiting to learn whether it is the last
  bool first = true;
  for (int bit = 1; bit <= last_named_feature_bit; ++bit) {
    if ((missing & (std::uint64_t{1} << bit)) == 0) continue;
    const char* name = feature_name(bit);
    if (first) {
      append_bounded(buffer, capacity, name);
      first = false;
      continue;
    }
    // For A, B and C: A is written at once, B waits until C arrives, and C is left for the closing
    // "and".
    if (held != nullptr) {
      append_bounded(buffer, capacity, ", ");
      append_bounded(buffer, capacity, held);
    }
    held = name;
  }
  if (held != nullptr) {
    append_bounded(buffer, capacity, " and ");
    append_bounded(buffer, capacity, held);
  }
}

}  // namespace pibench
