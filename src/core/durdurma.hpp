#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

// A stop request for long work (downloads, an installation, the preparation, the game watch).
// Whoever starts the work keeps a `Durdurma` and hands its `DurdurmaIstegi` down; the work asks
// `istendi_mi()` between steps and waits with `bekle()` instead of sleeping, so a request ends it
// within one step; work that blocks in something it cannot wake itself from (a child program's
// output, a lock) holds a `DurdurmaKancasi` that ends that wait. Both sides may live on different
// threads; a request is never taken back.
namespace velto {

class Durdurma;
class DurdurmaKancasi;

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
  friend class DurdurmaKancasi;
  struct Durum {
    std::atomic<bool> istendi{false};
    std::mutex kilit;
    std::condition_variable degisti;
    std::stop_source kaynak;  // runs the hooks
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
    durum_->kaynak.request_stop();
  }

 private:
  std::shared_ptr<DurdurmaIstegi::Durum> durum_;
};

// Calls `islev` once when the stop is requested: on the requesting thread inside `durdur()`, or at
// once in the constructor when it already was. The destructor unhooks it and, when `islev` is
// running on another thread at that moment, waits for it to return; so whatever `islev` touches
// only has to outlive the hook. A request nobody can make never calls it.
class DurdurmaKancasi {
 public:
  DurdurmaKancasi(const DurdurmaIstegi& istek, std::function<void()> islev) {
    if (istek.durum_) kanca_.emplace(istek.durum_->kaynak.get_token(), std::move(islev));
  }
  DurdurmaKancasi(const DurdurmaKancasi&) = delete;
  DurdurmaKancasi& operator=(const DurdurmaKancasi&) = delete;

 private:
  std::optional<std::stop_callback<std::function<void()>>> kanca_;
};

}  // namespace velto
