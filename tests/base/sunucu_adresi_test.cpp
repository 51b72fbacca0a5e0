/*
 * Runs sunucu_adresi_coz over a table of server addresses, one named test per row. An accepted
 * text gives a name and a port, 25565 when none is written; a refused text gives an empty optional
 * with no reason.
 */
#include "base/sunucu_adresi.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velto {
namespace {

struct AdresDurumu {
  // Becomes part of the test's name, so it must be unique in the table and hold only ASCII
  // letters, digits and underscores.
  const char* ad;
  std::string metin;
  std::optional<SunucuAdresi> beklenen;
};

class Adres : public testing::TestWithParam<AdresDurumu> {};

TEST_P(Adres, KuralaGoreBolunurYaDaReddedilir) {
  EXPECT_EQ(sunucu_adresi_coz(GetParam().metin), GetParam().beklenen) << GetParam().metin;
}

// The longest accepted name: 253 bytes pass and one more is refused.
const std::string uzun_ad(253, 'a');

// The port is judged by value, not by digit count: 000080 is 80, while 65536 and the long run of
// nines are refused instead of wrapping. A plus sign is allowed but needs digits after it. Both
// IPv6 spellings are refused, as is a second colon.
INSTANTIATE_TEST_SUITE_P(
    Tablo, Adres,
    testing::Values(
        AdresDurumu{"port_yoksa_25565", "oyna.ornek.com", SunucuAdresi{"oyna.ornek.com", 25565}},
        AdresDurumu{"acik_port", "oyna.ornek.com:25566", SunucuAdresi{"oyna.ornek.com", 25566}},
        AdresDurumu{"arti_isaretli_port", "h:+25566", SunucuAdresi{"h", 25566}},
        AdresDurumu{"bastaki_sifirlar", "h:000080", SunucuAdresi{"h", 80}},
        AdresDurumu{"en_kucuk_port", "h:1", SunucuAdresi{"h", 1}},
        AdresDurumu{"en_buyuk_port", "h:65535", SunucuAdresi{"h", 65535}},
        AdresDurumu{"izinli_isaretler", "a_b-c.d9", SunucuAdresi{"a_b-c.d9", 25565}},
        AdresDurumu{"numerik_ipv4", "127.0.0.1:25565", SunucuAdresi{"127.0.0.1", 25565}},
        AdresDurumu{"ad_253_bayt", uzun_ad, SunucuAdresi{uzun_ad, 25565}},
        AdresDurumu{"ad_254_bayt", uzun_ad + "a", std::nullopt},
        AdresDurumu{"bos_metin", "", std::nullopt},
        AdresDurumu{"bos_ad", ":25565", std::nullopt},
        AdresDurumu{"bos_port", "h:", std::nullopt},
        AdresDurumu{"port_sifir", "h:0", std::nullopt},
        AdresDurumu{"port_65536", "h:65536", std::nullopt},
        AdresDurumu{"cok_uzun_rakam_dizisi", "h:99999999999999999999999", std::nullopt},
        AdresDurumu{"yalniz_arti", "h:+", std::nullopt},
        AdresDurumu{"yalniz_eksi", "h:-", std::nullopt},
        AdresDurumu{"eksi_isaretli_port", "h:-1", std::nullopt},
        AdresDurumu{"portta_harf", "h:25a", std::nullopt},
        AdresDurumu{"portta_bosluk", "h: 25", std::nullopt},
        AdresDurumu{"tire_ile_baslayan_ad", "-h", std::nullopt},
        AdresDurumu{"ikinci_iki_nokta", "h:1:2", std::nullopt},
        AdresDurumu{"koseli_ipv6", "[::1]:25565", std::nullopt},
        AdresDurumu{"ciplak_ipv6", "::1", std::nullopt},
        AdresDurumu{"bosluklu_ad", "oyna ornek", std::nullopt},
        AdresDurumu{"turkce_harf", "çay.com", std::nullopt},
        AdresDurumu{"bolu_isareti", "h/x", std::nullopt}),
    [](const auto& bilgi) { return std::string(bilgi.param.ad); });

}  // namespace
}  // namespace velto
