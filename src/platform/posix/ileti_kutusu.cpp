/*
 * Shows a question or a notice through GTK, then zenity, then kdialog, and falls back to the error
 * stream. Both kinds of box go through goster, where each attempt returns an optional: an empty
 * one means that it gave no answer and the next is tried, while false is a real answer and ends
 * the chain. Without a display none of the three is attempted.
 */
#include "platform/ileti_kutusu.hpp"

#include <dlfcn.h>

#include <cstdio>
#include <optional>

#include "platform/klasorler.hpp"
#include "platform/posix/ileti_kutusu_ic.hpp"
#include "platform/surec.hpp"

namespace velto::platform {

namespace {

enum class Tur { soru, bilgi };

// A variable that is set but empty counts as no display, so both conditions are checked for X11
// and for Wayland.
bool ekran_var() {
  auto x = ortam_degiskeni("DISPLAY");
  auto wayland = ortam_degiskeni("WAYLAND_DISPLAY");
  return (x && !x->empty()) || (wayland && !wayland->empty());
}

// GTK 3 is looked up at run time, so the platform layer needs no GTK to build and a machine
// without it still gets an answer. The values are GTK 3's own enumerations.
std::optional<bool> gtk_ile(Tur tur, const std::string& baslik, std::string_view metin) {
  // NODELETE keeps the library mapped for the life of the process, because GTK and GLib leave
  // state behind that must not be unloaded.
  void* gtk = ::dlopen("libgtk-3.so.0", RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
  if (!gtk) return std::nullopt;
  using Baslat = int (*)(int*, char***);
  using Yeni = void* (*)(void*, int, int, int, const char*, ...);
  using Baslik = void (*)(void*, const char*);
  using Calistir = int (*)(void*);
  using Yok = void (*)(void*);
  using Bekleyen = int (*)();
  auto baslat = reinterpret_cast<Baslat>(::dlsym(gtk, "gtk_init_check"));
  auto yeni = reinterpret_cast<Yeni>(::dlsym(gtk, "gtk_message_dialog_new"));
  auto baslik_koy = reinterpret_cast<Baslik>(::dlsym(gtk, "gtk_window_set_title"));
  auto calistir = reinterpret_cast<Calistir>(::dlsym(gtk, "gtk_dialog_run"));
  auto yok_et = reinterpret_cast<Yok>(::dlsym(gtk, "gtk_widget_destroy"));
  auto bekleyen = reinterpret_cast<Bekleyen>(::dlsym(gtk, "gtk_events_pending"));
  auto adim = reinterpret_cast<Bekleyen>(::dlsym(gtk, "gtk_main_iteration"));
  // Every symbol is checked before the first call, so an incomplete library leads to the next
  // fallback and not to a call through null.
  if (!baslat || !yeni || !baslik_koy || !calistir || !yok_et || !bekleyen || !adim) {
    return std::nullopt;
  }
  // gtk_init_check reports a display that cannot be opened by returning false, where gtk_init
  // would end the process.
  if (!baslat(nullptr, nullptr)) return std::nullopt;
  constexpr int mesaj_bilgi = 0, mesaj_soru = 2, dugme_tamam = 1, dugme_evet_hayir = 4;
  constexpr int cevap_evet = -8;
  const bool soru = tur == Tur::soru;
  const std::string govde(metin);
  // The text is passed as an argument of "%s", so a percent sign in it is shown and not read as a
  // format. The string govde supplies the terminating zero that a string_view need not have.
  void* kutu = yeni(nullptr, 0, soru ? mesaj_soru : mesaj_bilgi,
                    soru ? dugme_evet_hayir : dugme_tamam, "%s", govde.c_str());
  if (!kutu) return std::nullopt;
  baslik_koy(kutu, baslik.c_str());
  const int cevap = calistir(kutu);
  yok_et(kutu);
  while (bekleyen()) adim();  // let the box disappear before the caller goes on
  // Only the Yes response (-8) gives true. No, closing the box and the OK of a notice all give
  // false, which still counts as answered.
  return cevap == cevap_evet;
}

// Runs a dialog program; none when it is not installed or could not show the box.
std::optional<bool> program_ile(const char* program, std::vector<SistemMetni> argumanlar) {
  Komut komut;
  komut.program = program;
  komut.argumanlar = std::move(argumanlar);
  komut.cikti = BosAygit{};
  komut.hata = BosAygit{};
  auto surec = baslat(komut);
  if (!surec) return std::nullopt;
  auto kod = surec->bekle();
  // Exit code 0 is Yes or OK and 1 is No or a closed box. Any other code, or a failed wait, is no
  // answer, so the caller goes on to the next program.
  if (!kod || (*kod != 0 && *kod != 1)) return std::nullopt;
  return *kod == 0;
}

std::optional<bool> zenity_ile(Tur tur, const std::string& baslik, std::string_view metin) {
  // Without --no-markup zenity would parse the text as Pango markup, and a plain & or < in it
  // could spoil the message.
  return program_ile("zenity", {tur == Tur::soru ? "--question" : "--info", "--no-markup",
                                "--title=" + baslik, "--text=" + std::string(metin)});
}

std::optional<bool> kdialog_ile(Tur tur, const std::string& baslik, std::string_view metin) {
  return program_ile("kdialog", {"--title", baslik, tur == Tur::soru ? "--yesno" : "--msgbox",
                                 std::string(metin)});
}

class LinuxKutusu : public IletiKutusu {
 public:
  LinuxKutusu(std::string baslik, bool gtk) : baslik_(std::move(baslik)), gtk_(gtk) {}

  bool soru(std::string_view metin) override { return goster(Tur::soru, metin); }
  void bilgi(std::string_view metin) override { goster(Tur::bilgi, metin); }

 private:
  bool goster(Tur tur, std::string_view metin) const {
    if (ekran_var()) {
      std::optional<bool> cevap;
      if (gtk_) cevap = gtk_ile(tur, baslik_, metin);
      if (!cevap) cevap = zenity_ile(tur, baslik_, metin);
      if (!cevap) cevap = kdialog_ile(tur, baslik_, metin);
      if (cevap) return *cevap;
    }
    // Nobody can answer: say it on the error stream and take the safe answer, No.
    std::fprintf(stderr, "%s: %.*s\n", baslik_.c_str(), static_cast<int>(metin.size()),
                 metin.data());
    return false;
  }

  std::string baslik_;
  bool gtk_;
};

}  // namespace

std::unique_ptr<IletiKutusu> sistem_ileti_kutusu(std::string baslik) {
  return std::make_unique<LinuxKutusu>(std::move(baslik), true);
}

std::unique_ptr<IletiKutusu> ileti_kutusu_gtksiz(std::string baslik) {
  return std::make_unique<LinuxKutusu>(std::move(baslik), false);
}

}  // namespace velto::platform
