// Every piece-sum path this processor supports against the scalar sum of the rounded terms, tie
// flag included, on sample ranges: odd starts and lengths, an index past 2^31, a known tie.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "isa/features.h"
#include "sum/base/binade.h"
#include "sum/base/internal/piece_paths.h"
#include "sum/base/strict_sum.h"
#include "tests/bits.h"
#include "tests/isa/supported_path_test.h"
#include "tests/seeded_random.h"

namespace pibench {
namespace {

using testing::hex_bits;

// The definition, one rounded term at a time.
piece_result scalar_piece(std::int64_t begin, std::int64_t end, double width, double base) {
  piece_result out;
  for (std::int64_t i = begin; i < end; ++i) {
    const rounded_term r = round_to_binade(midpoint_term(i, width), base);
    out.sum += r.value;
    out.tie = out.tie || r.tie;
  }
  return out;
}

// The binade in which a term is a tie: the one whose half spacing is the term's lowest set bit.
double base_making_a_tie(double t) {
  int e = 0;
  double m = std::frexp(t, &e);  // t = m 2^e, m in [0.5, 1)
  int lowest = e;
  while (m != 0.0) {
    m = m * 2.0 - std::floor(m * 2.0);
    --lowest;
  }
  return binade_base(lowest + 53);
}

struct range {
  std::int64_t n, begin, end;
  int e;
};

class PiecePath : public testing::SupportedPathTest<isa_path<piece_sum_entry>> {};

TEST_P(PiecePath, MatchesTheScalarRoundedSum) {
  const std::vector<range> ranges = {
      {1000, 0, 0, 3},
      {1000, 5, 6, 10},
      {1000, 5, 7, 10},
      {1000, 5, 8, 10},
      {1000, 5, 9, 10},
      {1000, 3, 20, 12},
      {1'000'000'000, 123'456'789, 123'456'789 + 16384, 28},
      {1'000'000'000, 999'983'615, 1'000'000'000, 31},
      {std::int64_t{1} << 33, (std::int64_t{1} << 31) + 3, (std::int64_t{1} << 31) + 4099, 32},
      {max_intervals, max_intervals - 1001, max_intervals, 53}};
  for (const range& r : ranges) {
    const double width = 1.0 / static_cast<double>(r.n);
    const double base = binade_base(r.e);
    const piece_result want = scalar_piece(r.begin, r.end, width, base);
    const piece_result got = GetParam().entry(r.begin, r.end, width, base);
    EXPECT_EQ(hex_bits(got.sum), hex_bits(want.sum)) << r.begin << ".." << r.end;
    EXPECT_EQ(got.tie, want.tie) << r.begin << ".." << r.end;
  }
}

TEST_P(PiecePath, FlagsATieInAnyLane) {
  // Terms made ties by the choice of binade, high enough (e >= 6) that the short ranges around
  // them add exactly; each at several lanes of a range, and ranges that stop just before it or
  // start just after it.
  const double width = 1.0 / 1000003;
  int found = 0;
  for (std::int64_t tie_at = 20; found < 9; ++tie_at) {
    const double base = base_making_a_tie(midpoint_term(tie_at, width));
    if (base < binade_base(6)) continue;
    ++found;
    for (std::int64_t begin : {tie_at - 7, tie_at - 4, tie_at - 1, tie_at}) {
      for (std::int64_t end : {tie_at + 1, tie_at + 2, tie_at + 5, tie_at + 9}) {
        const piece_result want = scalar_piece(begin, end, width, base);
        ASSERT_TRUE(want.tie);
        const piece_result got = GetParam().entry(begin, end, width, base);
        EXPECT_TRUE(got.tie) << "tie at " << tie_at << " in " << begin << ".." << end;
        EXPECT_EQ(hex_bits(got.sum), hex_bits(want.sum));
      }
    }
    for (auto [begin, end] : {std::pair{tie_at - 9, tie_at}, std::pair{tie_at + 1, tie_at + 10}}) {
      const piece_result want = scalar_piece(begin, end, width, base);
      EXPECT_EQ(GetParam().entry(begin, end, width, base).tie, want.tie) << begin << ".." << end;
    }
  }
}

TEST_P(PiecePath, FlagsATieInEveryLaneOfEveryAccumulator) {
  // The widest path takes sixteen terms a step, in two sums of eight lanes, and its tail eight at
  // a time: a tie at each of the first 48 places of ranges of up to 64 terms lies in every lane of
  // both sums, of its main loop and of its tail, on every path. Ranges that stop just before the
  // tie or start just after it flag none. The binade is high enough (e >= 8) for 64 terms to add
  // exactly in any order.
  const double width = 1.0 / 1000003;
  int found = 0;
  for (std::int64_t tie_at = 100; found < 2; ++tie_at) {
    const double base = base_making_a_tie(midpoint_term(tie_at, width));
    if (base < binade_base(8)) continue;
    ++found;
    for (std::int64_t place = 0; place < 48; ++place) {
      const std::int64_t begin = tie_at - place;
      for (const std::int64_t length : {place + 1, place + 9, std::int64_t{48}, std::int64_t{64}}) {
        const piece_result want = scalar_piece(begin, begin + length, width, base);
        ASSERT_TRUE(want.tie);
        const piece_result got = GetParam().entry(begin, begin + length, width, base);
        EXPECT_TRUE(got.tie) << "tie at place " << place << " of " << length << " terms";
        EXPECT_EQ(hex_bits(got.sum), hex_bits(want.sum))
            << "tie at place " << place << " of " << length << " terms";
      }
      for (auto [from, to] :
           {std::pair{begin, tie_at}, std::pair{tie_at + 1, tie_at + 1 + place}}) {
        const piece_result want = scalar_piece(from, to, width, base);
        EXPECT_EQ(GetParam().entry(from, to, width, base).tie, want.tie) << from << ".." << to;
      }
    }
  }
}

TEST_P(PiecePath, SeededRandomPiecesMatchTheScalarRoundedSum) {
  // Random interval counts N up to the largest, pieces anywhere in them, in binades high enough
  // (e >= 15) that a piece's sum, below 4 times its 5000 terms, adds exactly in any order.
  std::mt19937_64 generator = testing::seeded_generator("random N, pieces and binades");
  for (int k = 0; k < 24; ++k) {
    const std::int64_t n = testing::uniform(generator, 1, max_intervals);
    const std::int64_t length = testing::uniform(generator, 0, std::min<std::int64_t>(n, 5'000));
    const std::int64_t begin = testing::uniform(generator, 0, n - length);
    const int e = static_cast<int>(testing::uniform(generator, 15, 53));
    std::printf("N %lld, [%lld, %lld) in binade %d\n", static_cast<long long>(n),
                static_cast<long long>(begin), static_cast<long long>(begin + length), e);
    const double width = 1.0 / static_cast<double>(n);
    const piece_result want = scalar_piece(begin, begin + length, width, binade_base(e));
    const piece_result got = GetParam().entry(begin, begin + length, width, binade_base(e));
    EXPECT_EQ(hex_bits(got.sum), hex_bits(want.sum)) << "N " << n << ", from " << begin;
    EXPECT_EQ(got.tie, want.tie) << "N " << n << ", from " << begin;
  }
}

INSTANTIATE_TEST_SUITE_P(Isa, PiecePath, ::testing::ValuesIn(piece_paths), testing::path_name());

#if defined(__x86_64__)
TEST(PiecePaths, ChoiceFollowsTheSupportedSet) {
  EXPECT_STREQ(first_supported_path(piece_paths, isa_avx2 | isa_avx512).name, "avx512");
  EXPECT_STREQ(first_supported_path(piece_paths, isa_avx2).name, "avx2");
  EXPECT_STREQ(first_supported_path(piece_paths, 0).name, "sse2");
}
#elif defined(__aarch64__)
TEST(PiecePaths, ChoiceFollowsTheSupportedSet) {
  EXPECT_STREQ(first_supported_path(piece_paths, isa_asimd).name, "neon");
  EXPECT_STREQ(first_supported_path(piece_paths, 0).name, "scalar");
}
#else
TEST(PiecePaths, ChoiceFollowsTheSupportedSet) {
  EXPECT_STREQ(first_supported_path(piece_paths, 0).name, "scalar");
}
#endif

}  // namespace
}  // namespace pibench
