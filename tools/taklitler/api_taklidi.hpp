#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "taklitler/yerel_sunucu.hpp"

namespace velto::deneme {

// The maker's friends and account API ("/istemci/v1/...") and the parts of its web site the
// launcher uses (the skin service "/api/skin/tam-deri/{name}" and "/giris.html"), served by a
// local server for tests and development runs.
//
// Accounts have a password and optionally a two-step code; names are matched without regard to
// case and answered in the account's own spelling. Login errors: 401 {"kod":"yanlis"} for an
// unknown name or a wrong password, 401 {"kod":"iki-adim"} for a missing or wrong code; every
// other endpoint needs a token it issued and answers 401 {"kod":"jeton"} otherwise. Friend
// requests, friendships, blocks, reports, settings, chat messages (paged with `once`, newest page
// first) and invitations change a state whose version `durum?surum=V` waits on: the answer comes
// when the version differs from V, or after `uzun_bekleme`.
class ApiTaklidi {
 public:
  struct Ayarlar {
    std::chrono::milliseconds uzun_bekleme{25'000};
    std::size_t sayfa = 20;  // messages per answer of `mesajlar`
  };

  explicit ApiTaklidi(YerelSunucu& sunucu);
  ApiTaklidi(YerelSunucu& sunucu, Ayarlar ayarlar);
  ~ApiTaklidi();  // answers waiting polls at once; later requests get 503
  ApiTaklidi(const ApiTaklidi&) = delete;
  ApiTaklidi& operator=(const ApiTaklidi&) = delete;

  std::string api_tabani() const;   // for VELTO_ARKADAS: the server's base + "/istemci"
  std::string site_tabani() const;  // for VELTO_SITE: the server's base

  void hesap_ekle(const std::string& ad, const std::string& sifre,
                  std::optional<std::string> iki_adim_kodu = std::nullopt);
  // The skin the service answers for `ad` (any case); a name without one gets 404.
  void deri_koy(const std::string& ad, std::string png);
  // Makes two accounts friends, as if one had accepted the other's request.
  void arkadas_yap(const std::string& a, const std::string& b);
  // A chat message from `gonderen` to `alici`.
  void mesaj_koy(const std::string& gonderen, const std::string& alici, const std::string& metin);

  // A friend request from `gonderen` waiting for `alici`'s answer.
  void istek_koy(const std::string& gonderen, const std::string& alici);
  // An invitation ("oyun" or "takim") from `gonderen` to `alici`, as a chat entry.
  void davet_koy(const std::string& gonderen, const std::string& alici, const std::string& tur);
  // Logs the account in as its own launcher would (its friends see it online) and gives the
  // token.
  std::string oturum_ac(const std::string& ad);

  // The tokens currently valid for the account, oldest first.
  std::vector<std::string> jetonlar(const std::string& ad) const;
  // The server ends a login: requests with this token are refused from now on, waiting polls
  // with it answer 401 at once.
  void jetonu_iptal_et(const std::string& jeton);

  long long surum() const;                      // the state's version
  int bekleyen_yoklama() const;                 // `durum` requests waiting right now
  std::vector<std::string> sikayetler() const;  // "{from} {about} {reason}" per report

 private:
  struct Durum;
  std::shared_ptr<Durum> d_;
  YerelSunucu& sunucu_;
};

}  // namespace velto::deneme
