// The Windows interfaces the programs use. A Windows build takes them from the system; everywhere
// else the build links our stand-ins from this folder (tick_count.cpp, wide_entry.cpp) instead.
// This is the only place in the code that asks which system it is built for.
#pragma once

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
#endif

namespace pibench {

// The C runtime's printf, which prints the report. MinGW's libstdc++ switches its C headers to
// MinGW's own C99 formatter, compiled into the program, under the name printf; the runtime's
// (msvcrt's) printf is still there as __ms_printf.
#if defined(__MINGW32__)
inline constexpr auto runtime_printf = &__ms_printf;
#else
inline constexpr auto runtime_printf = &std::printf;
#endif

}  // namespace pibench
