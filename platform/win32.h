// The Windows interfaces the programs use. A Windows build takes them from the system; everywhere
// else the build links our stand-ins from this folder (tick_count.cpp, wide_entry.cpp) instead.
// This is the only place in the code that asks which system it is built for.
#pragma once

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
