#include "platform/sinyal.hpp"

#include <windows.h>

#include <mutex>
#include <utility>

#include "platform/windows/ortak.hpp"

namespace velto::platform {

namespace {

// The system calls the handler on a thread of its own, with no way to pass it a pointer.
std::mutex kilit;
std::function<void()>* dinleyen = nullptr;
bool istendi_mi = false;

BOOL WINAPI denetim_geldi(DWORD olay) {
  switch (olay) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      break;
    default:
      return FALSE;
  }
  std::lock_guard k(kilit);
  // A second signal takes the next handler, the system's own, which ends the process.
  if (dinleyen == nullptr || istendi_mi) return FALSE;
  istendi_mi = true;
  (*dinleyen)();
  return TRUE;
}

}  // namespace

struct DurdurmaSinyali::Ic {
  std::function<void()> istendi;
  ~Ic() {
    SetConsoleCtrlHandler(denetim_geldi, FALSE);
    std::lock_guard k(kilit);
    if (dinleyen == &istendi) dinleyen = nullptr;
  }
};

DurdurmaSinyali::DurdurmaSinyali(std::unique_ptr<Ic> ic) : ic_(std::move(ic)) {}
DurdurmaSinyali::DurdurmaSinyali(DurdurmaSinyali&&) noexcept = default;
DurdurmaSinyali& DurdurmaSinyali::operator=(DurdurmaSinyali&&) noexcept = default;
DurdurmaSinyali::~DurdurmaSinyali() = default;

Sonuc<DurdurmaSinyali> DurdurmaSinyali::dinle(std::function<void()> istendi) {
  auto ic = std::make_unique<Ic>();
  ic->istendi = std::move(istendi);
  {
    std::lock_guard k(kilit);
    dinleyen = &ic->istendi;
    istendi_mi = false;
  }
  if (!SetConsoleCtrlHandler(denetim_geldi, TRUE)) {
    std::lock_guard k(kilit);
    dinleyen = nullptr;
    return son_hata_metni();
  }
  return DurdurmaSinyali(std::move(ic));
}

}  // namespace velto::platform
