// The floating-point control step: the new register values as pure functions of the old ones,
// and the registers as the step leaves them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "guarded/fp_control.h"
#include "guarded/fp_registers.h"

namespace pibench {
namespace {

struct X87Case {
  std::uint16_t old_word, new_word;
  const char* what;
};

TEST(GuardedX87ControlWord, ReplacesTheMasksKeepsPrecisionAndRounding) {
  const X87Case cases[] = {
      {0x037F, 0x0372, "the power-on default: 64-bit precision, to nearest, all masked"},
      {0x027F, 0x0272, "53-bit precision (the Windows default) is kept"},
      {0x0C40, 0x0C72, "24-bit precision, toward zero, nothing masked"},
      {0x074D, 0x0772, "downward; the masks' opposite: every mask bit flips"},
      {0x1B7F, 0x1B72, "the infinity-control bit is kept too"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(guarded_x87_control_word(c.old_word), c.new_word) << c.what;
  }
}

struct MxcsrCase {
  std::uint32_t old_value, new_value;
  const char* what;
};

TEST(GuardedMxcsr, ClearsFlagsReplacesMasksKeepsDazRoundingFtz) {
  const MxcsrCase cases[] = {
      {0x1F80, 0x1900, "the default: to nearest, all masked, no flags"},
      {0x1FBF, 0x1900, "every flag set is cleared"},
      {0x8040, 0x9940, "flush to zero and denormals are zero, nothing masked"},
      {0x66BF, 0x7900, "toward zero; the masks' opposite; flags set"},
      {0xDFFF, 0xD940, "everything set"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(guarded_mxcsr(c.old_value), c.new_value) << c.what;
  }
}

// Leaves a division by zero flagged in the x87 status word while that exception is masked.
void raise_masked_x87_zero_divide() {
  volatile long double zero = 0.0L;
  volatile long double quotient = 1.0L / zero;
  (void)quotient;
}

TEST(ArmFloatingPointTraps, RegistersAfterwards) {
  const std::uint16_t x87_saved = read_x87_control_word();
  const std::uint32_t mxcsr_saved = read_mxcsr();

  write_x87_control_word(0x037F);
  raise_masked_x87_zero_divide();
  const std::uint16_t status_before = read_x87_status_word();
  // 24-bit precision, upward; invalid, zero-divide and overflow masked, the other three not.
  write_x87_control_word(0x084D);
  // Flush to zero, toward minus infinity, denormals are zero; the same masks; all six flags.
  write_mxcsr(0xA000 | 0x0040 | 0x0680 | 0x003F);

  arm_floating_point_traps();
  const std::uint16_t x87_after = read_x87_control_word();
  const std::uint16_t status_after = read_x87_status_word();
  const std::uint32_t mxcsr_after = read_mxcsr();
  // With zero-divide now unmasked, a flag left pending would fault on this next x87 instruction.
  volatile long double next = 2.0L;
  next = next * next;

  write_x87_control_word(x87_saved);
  write_mxcsr(mxcsr_saved);

  ASSERT_EQ(status_before & 0x0004, 0x0004) << "the fixture did not flag a zero divide";
  EXPECT_EQ(x87_after, 0x0872);
  EXPECT_EQ(status_after & 0x00FF, 0) << std::hex << status_after;  // flags and summary clear
  EXPECT_EQ(mxcsr_after, 0xA000u | 0x0040u | 0x1900u);
}

}  // namespace
}  // namespace pibench
