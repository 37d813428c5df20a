// The Windows interfaces the programs use. A Windows build takes them from the system; everywhere
// else the build links our stand-ins from this folder (tick_count.cpp, wide_entry.cpp) instead.
// This is the only place in the code that asks which system it is built for.
#pragma once

#include <cstdarg>
#include <cstdio>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cstdint>

// Milliseconds since a fixed origin, as an unsigned 32-bit count that wraps modulo 2^32.
extern "C" std::uint32_t GetTickCount(void);

// A count that only grows, at QueryPerformanceFrequency counts a second; both return nonzero.
// Only the member the programs use: the whole 64-bit count.
union LARGE_INTEGER {
  std::int64_t QuadPart;
};
extern "C" int QueryPerformanceCounter(LARGE_INTEGER* count);
extern "C" int QueryPerformanceFrequency(LARGE_INTEGER* frequency);
#endif

namespace pibench {

// The C runtime's printf, which prints the report: a function of ours rather than a pointer to the
// runtime's, so that the compiler checks every format against its arguments (on MinGW the printf
// archetype means msvcrt's formats). MinGW's libstdc++ switches its C headers to MinGW's own C99
// formatter, compiled into the program, under the names printf and vprintf; the runtime's
// (msvcrt's) vprintf is still there as __ms_vprintf.
[[gnu::format(printf, 1, 2)]] inline int runtime_printf(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
#if defined(__MINGW32__)
  const int written = __ms_vprintf(format, arguments);
#else
  const int written = std::vprintf(format, arguments);
#endif
  va_end(arguments);
  return written;
}

// The same formatter, to a stream of the program's choosing (the file of --output).
[[gnu::format(printf, 2, 3)]] inline int runtime_fprintf(std::FILE* stream, const char* format,
                                                         ...) {
  std::va_list arguments;
  va_start(arguments, format);
#if defined(__MINGW32__)
  const int written = __ms_vfprintf(stream, format, arguments);
#else
  const int written = std::vfprintf(stream, format, arguments);
#endif
  va_end(arguments);
  return written;
}

}  // namespace pibench
