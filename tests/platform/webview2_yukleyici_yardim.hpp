#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "core/sonuc.hpp"
#include "platform/yollar.hpp"

// What the two test programs of the carried WebView2 loader share (webview2_yukleyici_testi.cpp,
// webview2_yukleyicisiz_testi.cpp). Each program sits in a folder of its own; the stand-in loader
// (sahte_webview2.cpp) lies in the folder "sahte" beside those folders.
namespace velto::platform::deneme {

namespace fs = std::filesystem;

// This program's folder, where a loader "beside the program" lies.
inline fs::path program_klasoru() {
  return calisan_program().value_or(fs::path()).parent_path();
}

// The stand-in loader as the build made it.
inline fs::path sahte_yukleyici() {
  return program_klasoru().parent_path() / "sahte" / "WebView2Loader.dll";
}

// The file a loaded module came from.
inline fs::path modul_dosyasi(HMODULE modul) {
  std::wstring yol(32768, L'\0');
  const DWORD boy = GetModuleFileNameW(modul, yol.data(), static_cast<DWORD>(yol.size()));
  yol.resize(boy);
  return yol;
}

// A lookup that must fail with an error naming `parca`; a module it loaded anyway is freed.
inline void yuklenmemeli(const Sonuc<HMODULE>& modul, std::string_view parca) {
  EXPECT_FALSE(modul);
  if (modul) {
    FreeLibrary(*modul);
    return;
  }
  EXPECT_NE(modul.error().find(parca), std::string::npos) << modul.error();
}

// A loaded module, freed when the object goes.
class YukluModul {
 public:
  explicit YukluModul(HMODULE modul) : modul_(modul) {}
  ~YukluModul() {
    if (modul_) FreeLibrary(modul_);
  }
  YukluModul(const YukluModul&) = delete;
  YukluModul& operator=(const YukluModul&) = delete;

 private:
  HMODULE modul_;
};

}  // namespace velto::platform::deneme
