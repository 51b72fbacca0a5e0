/*
 * Routes each page message by its `tur`: commands go to the bound command surface, window requests
 * run directly on the window, and the ready message releases the stored events. Answers finished
 * on other threads, like the events, are posted to the window's thread, so the ready flag and the
 * event queue need no lock. Events wait while a page loads and are delivered in their order of
 * arrival once it reports ready.
 */
#include "host/kopru.hpp"

#include <utility>

#include "base/json.hpp"
#include "host/iz.hpp"
#include "host/pencere.hpp"

namespace velto {

namespace {

// A page that never becomes ready must not make the held events grow without end; the oldest go
// first (progress steps, which later ones supersede).
constexpr std::size_t en_fazla_bekleyen_olay = 1000;

std::string metne(const Json& deger) {
  return deger.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string hata_metni(std::string metin) {
  return cevap_metni(Beklenmeyen(Json(std::move(metin))));
}

}  // namespace

Kopru::Kopru(Pencere& pencere, bool deneme, Iz* iz)
    : pencere_(pencere), deneme_(deneme), iz_(iz), pencere_ipligi_(std::this_thread::get_id()) {}

void Kopru::mesaj_al(std::string_view mesaj, std::function<void(std::string)> yanitla) {
  auto okunan = sirali_json_oku(mesaj);
  if (!okunan || !okunan->is_object() || !okunan->contains("tur") ||
      !(*okunan)["tur"].is_string()) {
    return yanitla(hata_metni("Köprü iletisi anlaşılamadı"));
  }
  const Json& m = *okunan;
  const std::string tur = m["tur"].get<std::string>();
  if (tur == "komut") return komut(m, std::move(yanitla));
  if (tur == "pencere" && m.contains("islem") && m["islem"].is_string()) {
    return yanitla(pencere_islemi(m["islem"].get<std::string>()));
  }
  if (tur == "hazir") {
    hazir();
    return yanitla(cevap_metni(Json(nullptr)));
  }
  yanitla(hata_metni("Köprü iletisi anlaşılamadı"));
}

void Kopru::komut(const Json& mesaj, std::function<void(std::string)> yanitla) {
  if (!komutlar_ || !mesaj.contains("ad") || !mesaj["ad"].is_string()) {
    return yanitla(hata_metni("Köprü iletisi anlaşılamadı"));
  }
  const std::string ad = mesaj["ad"].get<std::string>();
  const Json argumanlar = mesaj.contains("argumanlar") ? mesaj["argumanlar"] : Json::object();
  if (iz_) iz_->yaz("komut", {{"ad", ad}});

  // Counted before the call, because an inline command answers inside `cagir` and its decrement
  // would otherwise wrap the unsigned counter below zero.
  ++suren_;
  komutlar_->cagir(ad, argumanlar, [this, yanitla = std::move(yanitla)](Cevap cevap) mutable {
    std::string metin = cevap_metni(cevap);
    if (pencere_ipliginde()) {
      --suren_;
      return yanitla(std::move(metin));
    }
    // The text is built on the worker thread, but the count drops only at delivery, so
    // `suren_komutlar` still includes answers waiting in the window's queue.
    pencere_.ana_iplige_gonder(
        [this, yanitla = std::move(yanitla), metin = std::move(metin)]() mutable {
          --suren_;
          yanitla(std::move(metin));
        });
  });
}

std::string Kopru::pencere_islemi(std::string_view islem) {
  if (islem == "kucuk_mu") return cevap_metni(Json(pencere_.kucuk_mu()));
  if (islem == "kapat") {
    pencere_.kapat();
  } else if (islem == "kucult") {
    pencere_.kucult();
  } else if (islem == "ekrani_kapla") {
    pencere_.ekrani_kapla();
  } else if (islem == "surukle") {
    pencere_.surukle();
  } else {
    return hata_metni("Bilinmeyen pencere işlemi: " + std::string(islem));
  }
  return cevap_metni(Json(nullptr));
}

void Kopru::hazir() {
  if (iz_) iz_->yaz("hazir", Json::object());
  hazir_ = true;
  // Runs before `mesaj_al` answers the ready message. New events are posted to this same thread,
  // so none can slip in between the stored ones.
  while (!bekleyen_olaylar_.empty()) {
    pencere_.betik_calistir(bekleyen_olaylar_.front());
    bekleyen_olaylar_.pop_front();
  }
}

void Kopru::sayfa_yukleniyor() {
  hazir_ = false;
}

void Kopru::boyut_degisti() {
  if (hazir_) pencere_.betik_calistir("window.__veltoKopru&&window.__veltoKopru.boyut()");
}

void Kopru::olay_gonder(std::string_view ad, const nlohmann::ordered_json& veri) {
  // Name and payload are written as JSON, so quotes in them cannot end the call early: the name a
  // with {"x":1} becomes olay("a",{"x":1}).
  std::string betik = "window.__veltoKopru&&window.__veltoKopru.olay(" + metne(Json(ad)) + "," +
                      metne(veri) + ")";
  pencere_.ana_iplige_gonder([this, betik = std::move(betik)]() mutable {
    if (hazir_) return pencere_.betik_calistir(betik);
    if (bekleyen_olaylar_.size() == en_fazla_bekleyen_olay) bekleyen_olaylar_.pop_front();
    bekleyen_olaylar_.push_back(std::move(betik));
  });
}

void Kopru::pencereyi_kucult() {
  if (deneme_) return;
  pencere_.ana_iplige_gonder([this] { pencere_.kucult(); });
}

void Kopru::pencereyi_geri_getir_ve_odakla() {
  if (deneme_) return;
  // One task holds both steps, so the window is restored before it is focused and no other task
  // runs between them.
  pencere_.ana_iplige_gonder([this] {
    pencere_.geri_getir();
    pencere_.odakla();
  });
}

void Kopru::cik(int kod) {
  pencere_.ana_iplige_gonder([this, kod] { pencere_.dongu_bitir(kod); });
}

}  // namespace velto
