#include "sum/base/helper_pool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace pibench {

namespace {

class helper_pool {
 public:
  std::uint64_t offer(int helpers, std::function<void()> job) {
    std::uint64_t ticket = 0;
    std::size_t missing = 0;
    {
      const std::lock_guard<std::mutex> hold(lock_);
      ticket = ++last_ticket_;
      for (int k = 0; k < helpers; ++k) calls_.push_back({ticket, job});
      // Enough threads for every call waiting, counted idle at once so that another offer in the
      // meantime does not start them again.
      missing = calls_.size() > idle_ ? calls_.size() - idle_ : 0;
      idle_ += missing;
    }
    wake_.notify_all();
    // Started without the lock: a thread takes some forty microseconds or more to start here, and
    // each one started takes its call as soon as it runs instead of waiting for the whole team to
    // be started. They are started once and never end, and never detached either: the pool keeps
    // them, and is never destroyed.
    for (std::size_t k = 0; k < missing; ++k) {
      std::thread thread([this] { serve(); });
      const std::lock_guard<std::mutex> hold(lock_);
      threads_.push_back(std::move(thread));
    }
    return ticket;
  }

  void withdraw(std::uint64_t ticket) {
    const std::lock_guard<std::mutex> hold(lock_);
    std::erase_if(calls_, [ticket](const call& c) { return c.ticket == ticket; });
  }

 private:
  struct call {
    std::uint64_t ticket;
    std::function<void()> job;
  };

  [[noreturn]] void serve() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      wake_.wait(hold, [this] { return !calls_.empty(); });
      const std::function<void()> job = std::move(calls_.front().job);
      calls_.pop_front();
      --idle_;
      hold.unlock();
      job();
      hold.lock();
      ++idle_;
    }
  }

  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<call> calls_;
  std::vector<std::thread> threads_;
  std::size_t idle_ = 0;  // threads started and not calling a job (waiting, or about to)
  std::uint64_t last_ticket_ = 0;
};

// Never destroyed: its threads wait on it until the process ends, and a pool destroyed at exit
// would pull the lock and the queue from under them.
helper_pool& pool() {
  static helper_pool* const the_pool = new helper_pool;
  return *the_pool;
}

}  // namespace

std::uint64_t offer_help(int helpers, std::function<void()> job) {
  return pool().offer(helpers, std::move(job));
}

void withdraw_help(std::uint64_t ticket) { pool().withdraw(ticket); }

}  // namespace pibench
