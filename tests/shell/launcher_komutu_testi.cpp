// The launcher's installation command through the command surface: a local folder that cannot be
// made answers the installation's sentence with the system's text.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "base/json.hpp"
#include "shell/komutlar.hpp"
#include "taklitler/gecici_klasor.hpp"
#include "shell/sessiz_uygulama.hpp"

namespace velto {
namespace {

using namespace std::chrono_literals;

using deneme::SessizUygulama;

TEST(LauncherKomutu, YerelKlasorYapilamazsaKurulumunCumlesi) {
  deneme::GeciciKlasor veri("velto-launcher-komutu");
  // Test mode puts the local folder inside the data root; a file stands in its way.
  deneme::dosya_yaz(veri.yol() / "yerel", "not a folder");
  Baglam baglam;
  baglam.deneme = true;
  baglam.veri = veri.yol();
  SessizUygulama uygulama;
  IsciHavuzu havuz;
  KomutYuzeyi yuzey(baglam, uygulama, havuz);
  std::promise<Cevap> soz;
  auto gelecek = soz.get_future();
  yuzey.cagir("kur_launcher", Json{{"kisayol", false}},
              [&](Cevap c) { soz.set_value(std::move(c)); });
  ASSERT_EQ(gelecek.wait_for(20s), std::future_status::ready);
  auto cevap = json_oku(cevap_metni(gelecek.get()));
  ASSERT_TRUE(cevap && cevap->contains("hata")) << "the command must fail";
  const std::string hata = (*cevap)["hata"].get<std::string>();
  const std::string onek = "Launcher yerine konamadı: ";
  EXPECT_TRUE(hata.starts_with(onek) && hata.size() > onek.size()) << hata;
  EXPECT_EQ(deneme::dosya_icerigi(veri.yol() / "yerel"), "not a folder");
}

}  // namespace
}  // namespace velto
