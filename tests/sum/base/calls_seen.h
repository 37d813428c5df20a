// What the calls of one offer of the helper pool saw, for the pool's tests: how many came, and on
// which threads.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace pibench {

struct calls_seen {
  std::mutex lock;
  std::condition_variable changed;
  int count = 0;
  std::set<std::thread::id> threads;

  // One call, on the thread that makes it.
  void record() {
    const std::lock_guard<std::mutex> hold(lock);
    ++count;
    threads.insert(std::this_thread::get_id());
    changed.notify_all();
  }
};

// Waits until `count` calls have come; the limit only keeps a broken pool from hanging the suite.
inline bool wait_for(calls_seen& seen, int count) {
  std::unique_lock<std::mutex> hold(seen.lock);
  return seen.changed.wait_for(hold, std::chrono::minutes(2), [&] { return seen.count >= count; });
}

}  // namespace pibench
