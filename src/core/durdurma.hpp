#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// A stop request for long work (downloads, an installation, the preparation, the game watch).
// Whoever starts the work keeps a `Durdurma` and hands its `DurdurmaIstegi` down; the work asks
// `istendi_mi()` between steps and waits with `bekle()` instead of sleeping, so a request ends it
// within one step. Both sides may live on different threads; a request is never taken back.
namespace velto {

class Durdurma;

class DurdurmaIstegi {
 public:
  // A request nobody can make: for callers that have no way to stop the work.
  DurdurmaIstegi() = default;

  bool istendi_mi() const { return durum_ && durum_->istendi.load(std::memory_order_acquire); }

  // Sleeps up to `sure`; returns true (at once) when a stop was requested.
  template <class Rep, class Period>
  bool bekle(std::chrono::duration<Rep, Period> sure) const {
    if (!durum_) {
      std::this_thread::sleep_for(sure);
      return false;
    }
    std::unique_lock kilit(durum_->kilit);
    return durum_->degisti.wait_for(kilit, sure,
                                    [&] { return durum_->istendi.load(std::memory_order_acquire); });
  }

 private:
  friend class Durdurma;
  struct Durum {
    std::atomic<bool> istendi{false};
    std::mutex kilit;
    std::condition_variable degisti;
  };
  explicit DurdurmaIstegi(std::shared_ptr<Durum> durum) : durum_(std::move(durum)) {}
  std::shared_ptr<Durum> durum_;
};

class Durdurma {
 public:
  Durdurma() : durum_(std::make_shared<DurdurmaIstegi::Durum>()) {}

  DurdurmaIstegi istek() const { return DurdurmaIstegi(durum_); }

  // Asks every holder of `istek()` to stop, and wakes those that wait.
  void durdur() {
    {
      std::lock_guard kilit(durum_->kilit);
      durum_->istendi.store(true, std::memory_order_release);
    }
    durum_->degisti.notify_all();
  }

 private:
  std::shared_ptr<DurdurmaIstegi::Durum> durum_;
};

}  // namespace velto
