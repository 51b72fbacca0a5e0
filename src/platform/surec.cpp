#include "platform/surec.hpp"

#include <utility>

// What a started program's handle does the same way on every system; releasing it (birak) and
// reading a block of its pipe (parca_oku) are each system's own.

namespace velto::platform {

Surec::Surec(Surec&& diger) noexcept
    : kimlik_(diger.kimlik_),
      surec_(std::exchange(diger.surec_, -1)),
      boru_(std::exchange(diger.boru_, -1)),
      cikis_(diger.cikis_),
      tampon_(std::move(diger.tampon_)),
      boru_bitti_(diger.boru_bitti_) {}

Surec& Surec::operator=(Surec&& diger) noexcept {
  if (this != &diger) {
    birak();
    kimlik_ = diger.kimlik_;
    surec_ = std::exchange(diger.surec_, -1);
    boru_ = std::exchange(diger.boru_, -1);
    cikis_ = diger.cikis_;
    tampon_ = std::move(diger.tampon_);
    boru_bitti_ = diger.boru_bitti_;
  }
  return *this;
}

Surec::~Surec() {
  birak();
}

Sonuc<std::optional<std::string>> Surec::satir_oku() {
  if (boru_ == -1 && !boru_bitti_) return hata("Sürecin çıktısı boruya bağlı değil");
  for (;;) {
    const auto son = tampon_.find('\n');
    if (son != std::string::npos) {
      std::string satir = tampon_.substr(0, son);
      tampon_.erase(0, son + 1);
      if (satir.ends_with('\r')) satir.pop_back();
      return satir;
    }
    if (boru_bitti_) {
      if (tampon_.empty()) return std::optional<std::string>();
      return std::optional<std::string>(std::exchange(tampon_, {}));
    }
    Sonuc<bool> okundu = parca_oku();
    if (!okundu) return hata(okundu.error());
  }
}

}  // namespace velto::platform
