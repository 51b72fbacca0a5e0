#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velto {

// The pool of blocking worker threads for background commands. Commands block for a long time
// (downloads, a long poll of the friends page, a whole installation), so a fixed small pool would
// let a few of them starve the rest: a thread is added whenever work arrives and no worker is
// idle, up to `en_fazla`; past that, work waits in order.
class IsciHavuzu {
 public:
  explicit IsciHavuzu(std::size_t en_fazla = 64);
  ~IsciHavuzu();  // finishes the queued work, then joins every worker

  IsciHavuzu(const IsciHavuzu&) = delete;
  IsciHavuzu& operator=(const IsciHavuzu&) = delete;

  void gonder(std::function<void()> is);

  // Takes no more work and waits up to `en_cok` for the queued work to finish and every worker to
  // end. True when they all have (the destructor then returns at once); false when some work still
  // runs, which the caller must then leave to the end of the process instead of destroying the
  // pool. Meant for after a stop request, which makes the work end soon.
  bool bitmesini_bekle(std::chrono::milliseconds en_cok);

 private:
  void calis();

  const std::size_t en_fazla_;
  std::mutex kilit_;
  std::condition_variable uyari_;
  std::deque<std::function<void()>> kuyruk_;
  std::vector<std::thread> isciler_;
  std::size_t bos_isci_ = 0;
  std::size_t biten_isci_ = 0;
  std::condition_variable isci_bitti_;
  bool kapaniyor_ = false;
};

}  // namespace velto
