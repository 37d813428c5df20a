#include "sum/base/helper_pool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "sum/base/thread_start.h"

namespace pibench {

namespace {

class helper_pool {
 public:
  help_offer offer(int helpers, std::function<void()> job) {
    help_offer made;
    std::size_t missing = 0;
    {
      const std::lock_guard<std::mutex> hold(lock_);
      made.ticket = ++last_ticket_;
      try {
        for (int k = 0; k < helpers; ++k) calls_.push_back({made.ticket, job});
        // Enough threads for every call waiting, counted idle at once so that another offer in
        // the meantime does not start them again; room for them first, since a thread once
        // started must be kept (one dropped while it runs would end the process).
        missing = calls_.size() > idle_ ? calls_.size() - idle_ : 0;
        threads_.reserve(threads_.size() + missing);
      } catch (const std::bad_alloc&) {
        // No memory for the offer: no helper, and the caller sums alone.
        take_back(made.ticket, calls_.size());
        return {made.ticket, 0};
      }
      idle_ += missing;
      made.helpers = helpers;
    }
    wake_.notify_all();
    // Started without the lock: a thread takes some forty microseconds or more to start here, and
    // each one started takes its call as soon as it runs instead of waiting for the whole team to
    // be started. They are started once and never end, and never detached either: the pool keeps
    // them, and is never destroyed.
    std::size_t started = 0;
    for (; started < missing; ++started) {
      try {
        std::thread thread = start_thread(&helper_pool::run, this);
        const std::lock_guard<std::mutex> hold(lock_);
        threads_.push_back(std::move(thread));  // into the room reserved: it cannot throw
      } catch (const std::system_error&) {
        break;
      } catch (const std::bad_alloc&) {
        break;
      }
    }
    if (started < missing) {
      // The team is that much smaller: its helpers are the threads that were idle and those that
      // started. The calls they were to take would wait for one of those to come free, so they are
      // taken back where still queued. The count is not what is left in the queue: a thread that
      // started may already have served its call and taken another of the same offer (which then
      // finds no work), and the team would count it twice.
      const std::lock_guard<std::mutex> hold(lock_);
      idle_ -= missing - started;
      take_back(made.ticket, missing - started);
      made.helpers = std::max(0, made.helpers - static_cast<int>(missing - started));
    }
    return made;
  }

  void withdraw(std::uint64_t ticket) {
    const std::lock_guard<std::mutex> hold(lock_);
    take_back(ticket, calls_.size());
  }

 private:
  struct call {
    std::uint64_t ticket;
    std::function<void()> job;
  };

  // Removes up to `most` calls of the ticket, the last ones first; returns how many. The lock is
  // held.
  std::size_t take_back(std::uint64_t ticket, std::size_t most) {
    std::size_t taken = 0;
    for (auto c = calls_.end(); taken < most && c != calls_.begin();) {
      --c;
      if (c->ticket == ticket) {
        c = calls_.erase(c);
        ++taken;
      }
    }
    return taken;
  }

  static void run(void* pool) { static_cast<helper_pool*>(pool)->serve(); }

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

help_offer offer_help(int helpers, std::function<void()> job) {
  return pool().offer(helpers, std::move(job));
}

void withdraw_help(std::uint64_t ticket) { pool().withdraw(ticket); }

}  // namespace pibench
