#include "shell/isci_havuzu.hpp"

namespace velto {

IsciHavuzu::IsciHavuzu(std::size_t en_fazla) : en_fazla_(en_fazla == 0 ? 1 : en_fazla) {}

IsciHavuzu::~IsciHavuzu() {
  {
    std::lock_guard kilit(kilit_);
    kapaniyor_ = true;
  }
  uyari_.notify_all();
  for (auto& isci : isciler_) isci.join();
}

bool IsciHavuzu::bitmesini_bekle(std::chrono::milliseconds en_cok) {
  std::unique_lock kilit(kilit_);
  kapaniyor_ = true;
  uyari_.notify_all();
  return isci_bitti_.wait_for(kilit, en_cok, [this] { return biten_isci_ == isciler_.size(); });
}

void IsciHavuzu::gonder(std::function<void()> is) {
  std::lock_guard kilit(kilit_);
  // A pool that is ending runs nothing new; the work is dropped as a closed window drops answers.
  if (kapaniyor_) return;
  kuyruk_.push_back(std::move(is));
  // Idle workers outnumbering the queue will pick this up; otherwise grow while allowed.
  if (bos_isci_ < kuyruk_.size() && isciler_.size() < en_fazla_) {
    isciler_.emplace_back([this] { calis(); });
  }
  uyari_.notify_one();
}

void IsciHavuzu::calis() {
  std::unique_lock kilit(kilit_);
  for (;;) {
    ++bos_isci_;
    uyari_.wait(kilit, [this] { return kapaniyor_ || !kuyruk_.empty(); });
    --bos_isci_;
    if (kuyruk_.empty()) {  // shutting down with nothing left to do
      ++biten_isci_;
      isci_bitti_.notify_all();
      return;
    }
    auto is = std::move(kuyruk_.front());
    kuyruk_.pop_front();
    kilit.unlock();
    is();
    kilit.lock();
  }
}

}  // namespace velto
