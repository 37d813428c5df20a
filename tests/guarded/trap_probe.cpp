#include "tests/guarded/trap_probe.h"

#include <omp.h>

#include <cfloat>
#include <cstdio>
#include <thread>

#include "guarded/startup.h"
#include "kernel/integration.h"
#include "parallel/parallel_sum.h"

namespace pibench::probe {
namespace {

// Operands go through volatile so that the compiler cannot fold the operation away or move it
// before the start-up.
volatile double zero = 0.0, one = 1.0, two = 2.0, three = 3.0, largest = DBL_MAX,
                smallest_normal = DBL_MIN, smallest_denormal = DBL_TRUE_MIN;
volatile long double long_zero = 0.0L, long_one = 1.0L;

double perform(std::string_view name, bool& known) {
  known = true;
  if (name == "divide-by-zero") return one / zero;
  if (name == "invalid") return zero / zero;
  if (name == "overflow") return largest * two;
  if (name == "x87-divide-by-zero") {
    volatile long double quotient = long_one / long_zero;
    return static_cast<double>(quotient);  // an unmasked x87 fault is taken here at the latest
  }
  if (name == "underflow") return smallest_normal * smallest_normal;
  if (name == "denormal") return smallest_denormal * one;
  if (name == "inexact") return one / three;
  known = false;
  return 0.0;
}

// What the worker's thread start reads and leaves: parallel_sum takes a plain function.
struct worker_run {
  std::string_view name;
  bool guarded = false;
  std::thread::id started;  // the worker of the team started before the start-up
  bool performed = false, same_thread = false, known = false;
  double result = 0.0;
} worker;

void worker_thread_start() {
  if (worker.guarded) guarded_thread_start();
  if (omp_get_thread_num() != 1) return;
  worker.same_thread = std::this_thread::get_id() == worker.started;
  worker.result = perform(worker.name, worker.known);
  worker.performed = true;
}

int run_on_worker(std::string_view name, bool guarded) {
  worker = worker_run{};
  worker.name = name;
  worker.guarded = guarded;
  omp_set_num_threads(2);
  // The team of the region below, started before the start-up: the runtime keeps its threads.
#pragma omp parallel
  {
    if (omp_get_thread_num() == 1) worker.started = std::this_thread::get_id();
  }
  if (guarded) guarded_startup();
  // Only the start of each thread is probed; the rest of the sum just runs.
  parallel_sum(step, worker_thread_start);
  if (!worker.performed) {
    std::fprintf(stderr, "the OpenMP runtime granted no second thread\n");
    return 3;
  }
  if (!worker.same_thread) {
    std::fprintf(stderr, "the OpenMP runtime started a new thread for the region\n");
    return 3;
  }
  if (!worker.known) {
    std::fprintf(stderr, "unknown operation\n");
    return 2;
  }
  std::printf("%g\n", worker.result);
  if (guarded) guarded_shutdown();
  return 0;
}

}  // namespace

int run(std::string_view name, bool guarded, on thread) {
  if (thread == on::worker) return run_on_worker(name, guarded);
  if (guarded) guarded_startup();
  bool known = false;
  const double result = perform(name, known);
  if (!known) {
    std::fprintf(stderr, "unknown operation\n");
    return 2;
  }
  std::printf("%g\n", result);
  if (guarded) guarded_shutdown();
  return 0;
}

}  // namespace pibench::probe
