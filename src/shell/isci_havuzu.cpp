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

void IsciHavuzu::gonder(std::function<void()> is) {
  std::lock_guard kilit(kilit_);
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
    if (kuyruk_.empty()) return;  // shutting down with nothing left to do
    auto is = std::move(kuyruk_.front());
    kuyruk_.pop_front();
    kilit.unlock();
    is();
    kilit.lock();
  }
}

}  // namespace velto
