// The bounded append behind the refusal message's list: text that does not fit is cut, and
// nothing is ever written past the buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "guarded/cpu_features.h"
#include "guarded/feature_list.h"

namespace pibench {
namespace {

// A buffer of `capacity` characters followed by guard bytes that must survive every append.
struct GuardedBuffer {
  static constexpr std::size_t guard = 8;
  char bytes[64];
  std::size_t capacity;

  explicit GuardedBuffer(std::size_t cap) : capacity(cap) {
    std::memset(bytes, '#', sizeof bytes);
    bytes[0] = '\0';
  }
  char* data() { return bytes; }
  bool guard_intact() const {
    for (std::size_t i = capacity; i < capacity + guard; ++i)
      if (bytes[i] != '#') return false;
    return true;
  }
};

struct AppendCase {
  std::size_t capacity;
  const char* pieces[4];
  const char* expected;
};

TEST(AppendBounded, KeepsAtMostCapacityMinusOneCharacters) {
  const AppendCase cases[] = {
      {16, {"X87", ", ", "CMOV", nullptr}, "X87, CMOV"},  // fits
      {8, {"X87", ", ", "CMOV", nullptr}, "X87, CM"},     // cut in the middle of a piece
      {6, {"X87", ", ", "CMOV", nullptr}, "X87, "},       // full exactly at a piece's end
      {6, {"X87", ", ", "CMOV", "SSE"}, "X87, "},         // appends to a full buffer do nothing
      {4, {"FXSAVE", nullptr, nullptr, nullptr}, "FXS"},  // the first piece alone is too long
      {1, {"SSE", ", ", "SSE2", nullptr}, ""},            // room for the terminator only
      {5, {"", "MMX", "", nullptr}, "MMX"},               // empty pieces change nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("capacity " + std::to_string(c.capacity) + ", expecting " + c.expected);
    GuardedBuffer buffer(c.capacity);
    for (const char* piece : c.pieces) {
      if (piece != nullptr) append_bounded(buffer.data(), c.capacity, piece);
    }
    EXPECT_STREQ(buffer.data(), c.expected);
    EXPECT_TRUE(buffer.guard_intact());
  }
}

TEST(AppendBounded, ZeroCapacityWritesNothing) {
  GuardedBuffer buffer(0);
  buffer.bytes[0] = '#';
  append_bounded(buffer.data(), 0, "X87");
  EXPECT_TRUE(buffer.guard_intact());
}

TEST(MissingFeatureList, IsCutToTheBufferItIsGiven) {
  GuardedBuffer buffer(16);
  missing_feature_list(guarded_required_features, buffer.data(), buffer.capacity);
  EXPECT_STREQ(buffer.data(), "X87, CMOV, MMX,");
  EXPECT_TRUE(buffer.guard_intact());
}

}  // namespace
}  // namespace pibench
