// Faults on purpose, for the fault programs of tests/faults/: linked into a copy of a program, in
// place of the pool's thread start and of the global operator new, and armed by the environment
// when the program's wmain begins (the link wraps it), so that what the C++ runtime allocates
// before main is not counted.
//
//   PIBENCH_FAIL_THREADS_FROM=K  every thread start from the K-th on fails, as under a process
//                                limit (std::system_error, EAGAIN)
//   PIBENCH_FAIL_ALLOCATION=N    the N-th allocation fails (std::bad_alloc), the others do not
//   PIBENCH_FAULT_LOG=FILE       a line is appended to FILE for each fault made, and, where the
//                                program's wmain returns, one with the allocations it counted
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <system_error>
#include <thread>

#include "sum/base/thread_start.h"

namespace {

std::int64_t from_environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::strtoll(value, nullptr, 10) : 0;
}

std::atomic<bool> armed{false};
std::int64_t failing_thread = 0;      // 0: none
std::int64_t failing_allocation = 0;  // 0: none
std::atomic<std::int64_t> threads_started{0};
std::atomic<std::int64_t> allocations{0};

void log_fault(const char* what, std::int64_t count) {
  const char* path = std::getenv("PIBENCH_FAULT_LOG");
  if (path == nullptr) return;
  if (std::FILE* log = std::fopen(path, "a")) {
    std::fprintf(log, "%s %lld\n", what, static_cast<long long>(count));
    std::fclose(log);
  }
}

void* allocate(std::size_t size) {
  if (armed.load(std::memory_order_relaxed) && failing_allocation > 0) {
    const std::int64_t count = ++allocations;
    if (count == failing_allocation) {
      log_fault("allocation", count);
      throw std::bad_alloc();
    }
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace pibench {

std::thread start_thread(void (*body)(void*), void* context) {
  const std::int64_t count = ++threads_started;
  if (armed.load() && failing_thread > 0 && count >= failing_thread) {
    log_fault("thread", count);
    throw std::system_error(EAGAIN, std::generic_category(), "thread start failed on purpose");
  }
  return std::thread(body, context);
}

}  // namespace pibench

extern "C" int __real_wmain(int argc, wchar_t* argv[]);

extern "C" int __wrap_wmain(int argc, wchar_t* argv[]) {
  failing_thread = from_environment("PIBENCH_FAIL_THREADS_FROM");
  failing_allocation = from_environment("PIBENCH_FAIL_ALLOCATION");
  armed.store(true);
  const int status = __real_wmain(argc, argv);
  log_fault("allocations", allocations.load());
  return status;
}
