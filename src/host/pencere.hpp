#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/sonuc.hpp"

namespace velto {

namespace fs = std::filesystem;

class Iz;

// What the window hands to the page bridge (`Kopru`): the page's messages, the start of a new
// document and changes of the window's size or minimised state. All calls come on the window's
// thread.
class SayfaKanali {
 public:
  virtual ~SayfaKanali() = default;
  // `yanitla` gets the answer text exactly once, on the window's thread, now or later.
  virtual void mesaj_al(std::string_view mesaj, std::function<void(std::string)> yanitla) = 0;
  virtual void sayfa_yukleniyor() = 0;
  virtual void boyut_degisti() = 0;
};

// The settings of the one window "main", chosen by the installer flag.
struct PencereAyarlari {
  std::string_view sayfa;   // embedded page shown first
  std::string_view baslik;  // window title; the single-instance check looks for the launcher's
  int genislik = 0;         // inner size in logical pixels
  int yukseklik = 0;
  std::optional<int> en_az_genislik;  // minimum inner size, when there is one
  std::optional<int> en_az_yukseklik;
  bool boyutlanabilir = false;
  bool buyutulebilir = false;
  bool cerceveli = false;  // system frame and title bar
  bool ortala = false;     // centred on the screen at creation
  bool gorunur = false;    // shown and focused at creation
};

// Installer column or launcher column; test mode creates the window hidden, unfocused and where
// the system puts it.
PencereAyarlari pencere_ayarlari(bool kurulum_sayfasi, bool deneme);

// Where a press on a frameless resizable window grabs it: an edge or a corner of the band
// `kalinlik` pixels wide along the border, or none inside it.
enum class Kenar { yok, kuzey, guney, dogu, bati, kuzeydogu, kuzeybati, guneydogu, guneybati };
Kenar kenar_bul(double x, double y, int genislik, int yukseklik, int kalinlik);

// What the window host needs besides its settings.
struct PencereOrtami {
  fs::path veri_klasoru;       // the web view's local storage and other site data
  fs::path onbellek_klasoru;   // its caches, which can be made again
  fs::path yukleyici_klasoru;  // WebView2: where the loader the program carries is placed
  Iz* iz = nullptr;            // diagnostic trace, when asked for
};

// The window "main" with its web view, one implementation per toolkit (GTK 3 + WebKitGTK here,
// WebView2 on Windows). It serves the embedded pages under a custom scheme with the content
// security policy as a response header, hands every page message to the bridge and carries out
// the window functions.
//
// Threads: `ana_iplige_gonder` may be called from any thread; everything else only on the
// window's thread (the thread that runs `calistir`), where page messages also arrive.
class Pencere {
 public:
  virtual ~Pencere() = default;

  // Runs the window's event loop until the window is closed (exit code 0) or `dongu_bitir` ends
  // it. Page messages go to `kanal`.
  virtual int calistir(SayfaKanali& kanal) = 0;
  virtual void dongu_bitir(int kod) = 0;

  virtual void ana_iplige_gonder(std::function<void()> is) = 0;
  // Runs `betik` in the page's main frame; errors are ignored.
  virtual void betik_calistir(const std::string& betik) = 0;

  virtual void kapat() = 0;
  virtual void kucult() = 0;
  virtual void geri_getir() = 0;     // restores from minimised
  virtual void odakla() = 0;         // focus and bring to the front
  virtual void ekrani_kapla() = 0;   // toggles maximised; nothing when not maximizable
  virtual void surukle() = 0;        // moves the window with the button still pressed
  virtual bool kucuk_mu() const = 0;  // minimised
};

// Creates the window (not yet running). Fails with the toolkit's text when no window can be made,
// for example without a display.
Sonuc<std::unique_ptr<Pencere>> pencere_olustur(const PencereAyarlari& ayarlar,
                                                const PencereOrtami& ortam);

}  // namespace velto
