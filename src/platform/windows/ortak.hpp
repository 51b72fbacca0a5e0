#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "core/sonuc.hpp"

// Small helpers shared by the Windows implementations.
namespace velto::platform {

// UTF-8 to UTF-16 and back; a broken sequence becomes U+FFFD.
std::wstring genis(std::string_view utf8);
std::string utf8(std::wstring_view genis_metin);

// Well-formed UTF-16: every surrogate in a pair.
bool gecerli_utf16(std::wstring_view metin);

// The system's text for GetLastError() (or for a given Win32 / LSTATUS / HRESULT code).
Beklenmeyen<std::string> son_hata_metni();
Beklenmeyen<std::string> kod_metni(unsigned long kod);

// A handle closed with CloseHandle when the object goes.
class Tutamac {
 public:
  Tutamac() = default;
  explicit Tutamac(HANDLE h) : h_(h) {}
  Tutamac(Tutamac&& d) noexcept : h_(std::exchange(d.h_, nullptr)) {}
  Tutamac& operator=(Tutamac&& d) noexcept {
    if (this != &d) {
      kapat();
      h_ = std::exchange(d.h_, nullptr);
    }
    return *this;
  }
  Tutamac(const Tutamac&) = delete;
  Tutamac& operator=(const Tutamac&) = delete;
  ~Tutamac() { kapat(); }

  HANDLE get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
  HANDLE birak() { return std::exchange(h_, nullptr); }
  void kapat() {
    if (*this) CloseHandle(h_);
    h_ = nullptr;
  }

 private:
  HANDLE h_ = nullptr;
};

// A COM reference released when the object goes. `yer()` lets a call fill it (releasing what it
// held); `ata` takes a further reference to a pointer held elsewhere.
template <class T>
class Com {
 public:
  Com() = default;
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  ~Com() { sifirla(); }
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  T** yer() {
    sifirla();
    return &p_;
  }
  void ata(T* p) {
    if (p) p->AddRef();
    sifirla();
    p_ = p;
  }
  void sifirla() {
    if (p_) p_->Release();
    p_ = nullptr;
  }

 private:
  T* p_ = nullptr;
};

}  // namespace velto::platform
