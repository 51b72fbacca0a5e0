#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "host/pencere.hpp"
#include "shell/komutlar.hpp"
#include "shell/uygulama.hpp"

namespace velto {

class Iz;

// The host side of the page bridge (web/kopru.js), the same for every toolkit. A page message is
// one JSON object:
//   {"tur":"komut","ad":NAME,"argumanlar":{...}}  -> {"sonuc": result} or {"hata": error value}
//   {"tur":"pencere","islem":"kapat"|"kucult"|"ekrani_kapla"|"surukle"|"kucuk_mu"}
//                                                 -> {"sonuc": null, or the boolean of kucuk_mu}
//   {"tur":"hazir"}   the page's scripts have run: the events held back are delivered now
// Events go to the page as a call of window.__veltoKopru.olay(name, payload), a resize or a
// change of the minimised state as window.__veltoKopru.boyut(). How an answer travels back is the
// toolkit's: WebKit answers the message itself; a web view without replies (WebView2) keeps the
// number "no" that the bridge adds to each message and posts back {"no": n, "cevap": answer}.
//
// It is also the application that the commands act on (`Uygulama`): events and window requests
// may come from any thread and are carried out on the window's thread.
class Kopru : public Uygulama, public SayfaKanali {
 public:
  // `deneme`: test mode, in which the window stays hidden, so the game's minimise and restore do
  // nothing. Must be made on the window's thread.
  Kopru(Pencere& pencere, bool deneme, Iz* iz = nullptr);

  // The commands the page may call; set before the first message.
  void komutlari_bagla(KomutYuzeyi& komutlar) { komutlar_ = &komutlar; }

  // A message from the page, on the window's thread. `yanitla` gets the answer text exactly once,
  // on the window's thread: at once for inline commands and the window functions, later for
  // background commands.
  void mesaj_al(std::string_view mesaj, std::function<void(std::string)> yanitla) override;

  // A new document starts loading: its bridge is not ready, so events wait for it.
  void sayfa_yukleniyor() override;
  // The window's size or minimised state changed.
  void boyut_degisti() override;

  // Commands called and not answered yet.
  std::size_t suren_komutlar() const { return suren_.load(); }

  void olay_gonder(std::string_view ad, const nlohmann::ordered_json& veri) override;
  void pencereyi_kucult() override;
  void pencereyi_geri_getir_ve_odakla() override;
  void cik(int kod) override;

 private:
  void komut(const Json& mesaj, std::function<void(std::string)> yanitla);
  std::string pencere_islemi(std::string_view islem);
  void hazir();
  bool pencere_ipliginde() const { return std::this_thread::get_id() == pencere_ipligi_; }

  Pencere& pencere_;
  const bool deneme_;
  Iz* iz_;
  KomutYuzeyi* komutlar_ = nullptr;
  const std::thread::id pencere_ipligi_;
  std::atomic<std::size_t> suren_{0};

  // Touched only on the window's thread.
  bool hazir_ = false;
  std::deque<std::string> bekleyen_olaylar_;
};

}  // namespace velto
