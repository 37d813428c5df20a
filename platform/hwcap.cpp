/*
 * Linux supplies the word through getauxval; elsewhere 0 reports no capabilities.
 */
#include "platform/hwcap.h"

#if defined(__linux__)
#include <sys/auxv.h>
#endif

namespace pibench {

std::uint64_t read_hwcap() {
#if defined(__linux__)
  return getauxval(AT_HWCAP);
#else
  return 0;
#endif
}

}  // namespace pibench
