#include "platform/surec.hpp"

#include <utility>

// What a started program's handle does the same way on every system; releasing it (birak) is
// each system's own.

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

}  // namespace velto::platform
