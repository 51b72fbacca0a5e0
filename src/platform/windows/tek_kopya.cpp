/*
 * Tells through a named mutex whether a name is already in use, and brings an existing window
 * forward by its title. The lock object keeps its mutex handle open while it lives, and the name
 * disappears once the last handle to it is closed.
 */
#include "platform/tek_kopya.hpp"

#include <windows.h>

#include "platform/windows/ortak.hpp"

namespace velto::platform {

struct TekKopyaKilidi::Ic {
  Tutamac mutex;
};

TekKopyaKilidi::TekKopyaKilidi(std::unique_ptr<Ic> ic, bool zaten_vardi)
    : ic_(std::move(ic)), zaten_vardi_(zaten_vardi) {}
// Defaulted here, after Ic is defined, because unique_ptr needs the complete type to delete it.
TekKopyaKilidi::TekKopyaKilidi(TekKopyaKilidi&&) noexcept = default;
TekKopyaKilidi& TekKopyaKilidi::operator=(TekKopyaKilidi&&) noexcept = default;
TekKopyaKilidi::~TekKopyaKilidi() = default;

Sonuc<TekKopyaKilidi> TekKopyaKilidi::al(std::string_view ad) {
  // Created without taking ownership: only its existence matters, and the handle keeps it alive.
  const std::wstring isim = genis(ad);
  HANDLE mutex = CreateMutexW(nullptr, FALSE, isim.c_str());
  if (!mutex) return son_hata_metni();
  // An existing name still gives a valid handle and only the last error tells the cases apart, so
  // it is read before another call can change it.
  const bool zaten_vardi = GetLastError() == ERROR_ALREADY_EXISTS;
  auto ic = std::make_unique<Ic>();
  ic->mutex = Tutamac(mutex);
  return TekKopyaKilidi(std::move(ic), zaten_vardi);
}

// The window system finds windows by their titles itself; nothing needs to be announced.
struct PencereIlani::Ic {};

PencereIlani::PencereIlani(std::unique_ptr<Ic> ic) : ic_(std::move(ic)) {}
PencereIlani::PencereIlani(PencereIlani&&) noexcept = default;
PencereIlani& PencereIlani::operator=(PencereIlani&&) noexcept = default;
PencereIlani::~PencereIlani() = default;

Sonuc<PencereIlani> PencereIlani::ilan_et(std::string_view, std::function<void()>) {
  return PencereIlani(std::make_unique<Ic>());
}

bool pencereyi_one_getir(std::string_view baslik) {
  const std::wstring metin = genis(baslik);
  HWND pencere = FindWindowW(nullptr, metin.c_str());
  if (!pencere) return false;
  // A minimized window has to be restored first, since SetForegroundWindow alone would leave it
  // minimized.
  ShowWindow(pencere, SW_RESTORE);
  SetForegroundWindow(pencere);
  return true;
}

}  // namespace velto::platform
