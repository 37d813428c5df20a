// The rule every kernel's table is chosen by, on a table of its own with extensions no processor
// has (so that more than one can be asked for) and sets supported in every combination that tells
// the rule from its near misses: any one extension in common, the last supported path, an exact
// match.
#include <gtest/gtest.h>

#include <cstddef>

#include "isa/paths.h"

namespace pibench {
namespace {

constexpr isa_set wide = 1u << 8, wider = 1u << 9, unrelated = 1u << 10;

// Each entry is its own place in the table.
constexpr isa_path<std::size_t> paths[] = {
    {"both", wide | wider, 0},
    {"wider", wider, 1},
    {"wide", wide, 2},
    {"baseline", 0, 3},
};

TEST(FirstSupportedPath, FirstWhoseExtensionsAreAllSupported) {
  const struct {
    isa_set supported;
    std::size_t expected;
  } cases[] = {
      {0, 3},                         // the baseline runs everywhere
      {unrelated, 3},                 // an extension no path asks for changes nothing
      {wide, 2},                      // half of what "both" needs is not enough
      {wider, 1},                     // and what a path needs alone is enough for it
      {wide | wider, 0},              // several run: the first is preferred
      {wide | wider | unrelated, 0},  // more than a path needs still runs it
  };
  for (const auto& c : cases) {
    const isa_path<std::size_t>& chosen = first_supported_path(paths, c.supported);
    EXPECT_EQ(&chosen, &paths[c.expected]) << "supported " << c.supported << ": " << chosen.name;
  }
}

TEST(FirstSupportedPath, RunsOnWhereEveryRequiredExtensionIsSupported) {
  EXPECT_TRUE(runs_on(paths[3], 0));
  EXPECT_TRUE(runs_on(paths[0], wide | wider | unrelated));
  EXPECT_FALSE(runs_on(paths[0], wide));
  EXPECT_FALSE(runs_on(paths[2], wider | unrelated));
}

}  // namespace
}  // namespace pibench
