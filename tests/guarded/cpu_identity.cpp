// cpu_identity: prints "<highest leaf> <leaf 1 edx> <leaf 1 ecx> <vendor>" (numbers in hex), read
// with the compiler's <cpuid.h> and nothing of the project's.
#include <cpuid.h>

#include <cstdio>
#include <cstring>

extern "C" int wmain(int /*argc*/, wchar_t* /*argv*/[]) {
  unsigned highest = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(0, &highest, &ebx, &ecx, &edx) == 0) return 1;
  char vendor[13] = {};
  std::memcpy(vendor, &ebx, 4);
  std::memcpy(vendor + 4, &edx, 4);
  std::memcpy(vendor + 8, &ecx, 4);
  unsigned eax1 = 0, ebx1 = 0, ecx1 = 0, edx1 = 0;
  if (highest >= 1) __get_cpuid(1, &eax1, &ebx1, &ecx1, &edx1);
  std::printf("%x %x %x %s\n", highest, edx1, ecx1, vendor);
  return 0;
}
