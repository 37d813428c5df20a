// The fixture of every test that runs one instruction-set path of a kernel: the test is skipped
// only where the project's detection and every independent source agree that this machine cannot
// run the path, and fails where a source says it can and the detection says it cannot.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "isa/features.h"
#include "isa/paths.h"
#include "tests/isa/sources.h"

namespace pibench {

// A path shows as its name in test output.
template <class Entry>
void PrintTo(const isa_path<Entry>& path, std::ostream* out) {
  *out << path.name;
}

}  // namespace pibench

namespace pibench::testing {

template <class Path>
class SupportedPathTest : public ::testing::TestWithParam<Path> {
 protected:
  void SetUp() override {
    const Path& path = this->GetParam();
    const std::string disputed = disputed_absence(path);
    if (!disputed.empty()) FAIL() << disputed;
    const isa_set supported = isa_from_registers(read_isa_registers());
    if ((path.required & supported) != path.required) {
      GTEST_SKIP() << path.name << " is not supported here";
    }
  }
};

// Names each instance of a path test after its path.
struct path_name {
  template <class Path>
  std::string operator()(const ::testing::TestParamInfo<Path>& info) const {
    return info.param.name;
  }
};

}  // namespace pibench::testing
