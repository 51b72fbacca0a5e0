/*
 * Feeds small JSON documents to the functions that turn Mojang's lists into download items, and
 * compares the results field by field. The builders at the top make a minimal valid version
 * document, and the tests extend it or damage one spot of it. Failures are compared with the whole
 * Turkish message, so rewording an error in the implementation breaks the tables here. The last
 * test covers how the server addresses and the .minecraft folder are chosen. No test creates
 * files; the folders exist only as path values.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "install/mojang.hpp"
#include "install/mojang_belgeleri.hpp"
#include "install/yayin_kaynagi.hpp"
#include "velto/dagitim.hpp"

namespace velto {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Download targets are expected under the first root, and candidates, the places where a copy may
// already lie, under the second. Both are relative and need not exist.
const fs::path mc = "G/mc";
const fs::path minecraft = "A/.minecraft";

// Each inner brace pair starts with a string, so nlohmann::json reads the outer list as an object,
// not an array. The default sha1 has the 40 hex digits of a real one, and size is json so that a
// value of another JSON type would fit too.
json dl(const std::string& url, const std::string& sha1 = std::string(40, 'a'), json size = 5) {
  return {{"url", url}, {"sha1", sha1}, {"size", size}};
}

// The same raw text goes into both the address and "path", so backslashes, ".." or a drive letter
// reach the tested function unchanged.
json artifact(const std::string& yol) {
  json a = dl("https://x/" + yol);
  a["path"] = yol;
  return a;
}

// With the default empty list the document still yields the client and the server, so a test that
// damages one of them needs no libraries.
json surum_belgesi(json kutuphaneler = json::array()) {
  return {
      {"downloads", {{"client", dl("https://x/client.jar")}, {"server", dl("https://x/s.jar")}}},
      {"libraries", std::move(kutuphaneler)}};
}

// One row of the rule table: a library as JSON text and whether Windows uses it. The name is
// printed when the row fails.
struct KuralDurumu {
  const char* ad;
  const char* kutuphane;
  bool kullanilir;
};

TEST(KutuphaneKurallari, WindowsIcinKullanilanlar) {
  // The rows pin this rule: without a "rules" array the library is used; with one, some "allow"
  // entry must have no os, a null os, or the os name "windows". A later "disallow" for windows
  // does not cancel an earlier allow. An empty array holds no allow, so it answers false where a
  // missing one answers true.
  const KuralDurumu durumlar[] = {
      {"kuralsız", R"({})", true},
      {"rules dizi değil", R"({"rules": {"action": "allow"}})", true},
      {"os'suz izin", R"({"rules": [{"action": "allow"}]})", true},
      {"null os", R"({"rules": [{"action": "allow", "os": null}]})", true},
      {"windows izni", R"({"rules": [{"action": "allow", "os": {"name": "windows"}}]})", true},
      {"izin, sonra windows'u anan başka eylem",
       R"({"rules": [{"action": "allow"}, {"action": "disallow", "os": {"name": "windows"}}]})",
       true},
      {"yalnız başka sisteme izin", R"({"rules": [{"action": "allow", "os": {"name": "osx"}}]})",
       false},
      {"windows'a yasak", R"({"rules": [{"action": "disallow", "os": {"name": "windows"}}]})",
       false},
      {"boş kurallar", R"({"rules": []})", false},
      {"adı olmayan os", R"({"rules": [{"action": "allow", "os": {"arch": "x86"}}]})", false},
      {"kural nesne değil", R"({"rules": ["allow"]})", false},
  };
  for (const KuralDurumu& d : durumlar) {
    EXPECT_EQ(kutuphane_kullanilir_mi(json::parse(d.kutuphane)), d.kullanilir) << d.ad;
  }
}

TEST(SurumDosyalari, SiraHedeflerVeAdaylar) {
  // Five libraries go in: the osx one falls to its rules and two have no usable artifact. That
  // leaves two, which follow client and server in document order, hence four items below.
  const json belge = surum_belgesi({
      {{"downloads", {{"artifact", artifact("com/a/a.jar")}}}},
      {{"downloads", {{"artifact", artifact("org/osx.jar")}}},
       {"rules", {{{"action", "allow"}, {"os", {{"name", "osx"}}}}}}},
      {{"downloads", {{"classifiers", json::object()}}}},  // no artifact: skipped
      {{"downloads", {{"artifact", nullptr}}}},            // null artifact: skipped
      {{"downloads", {{"artifact", artifact("org\\b\\b.jar")}}}},
  });
  Sonuc<std::vector<IndirmeOgesi>> ogeler = surum_dosyalari(belge, mc, minecraft);
  ASSERT_TRUE(ogeler.has_value()) << ogeler.error();
  // Fatal on purpose: the checks below index up to o[3], which would read past a shorter list.
  ASSERT_EQ(ogeler->size(), 4u);
  const auto& o = *ogeler;
  EXPECT_EQ(o[0].adres, "https://x/client.jar");
  // The test document carries no version id, so the 26.3 in both paths does not come from it.
  EXPECT_EQ(o[0].hedef, mc / "versions/26.3/26.3.jar");
  EXPECT_EQ(o[0].adaylar, std::vector<fs::path>{minecraft / "versions/26.3/26.3.jar"});
  EXPECT_EQ(o[0].boyut, 5u);
  EXPECT_EQ(o[0].sha1, std::string(40, 'a'));
  EXPECT_EQ(o[1].hedef, mc / "server.jar");
  // The server jar has no counterpart in .minecraft, so no candidate is offered and it can only be
  // downloaded.
  EXPECT_TRUE(o[1].adaylar.empty());
  EXPECT_EQ(o[2].hedef, mc / "libraries/com/a/a.jar");
  EXPECT_EQ(o[2].adaylar, std::vector<fs::path>{minecraft / "libraries/com/a/a.jar"});
  // The backslashes of "org\\b\\b.jar" must have become separators; on systems where a backslash
  // is an ordinary file name character, the paths would differ otherwise.
  EXPECT_EQ(o[3].hedef, mc / "libraries/org/b/b.jar");
}

// One failing document with its full expected message, shared by the tables of several tests
// below.
struct HataDurumu {
  const char* ad;
  json belge;
  std::string hata;
};

TEST(SurumDosyalari, BozukBelgeIlkSorunuSoyler) {
  // Every variant starts from a valid document and breaks one field, so the message can only come
  // from that field. The exception is ikisi_de_eksik, which loses two fields to show which one is
  // reported.
  json url_yok = surum_belgesi();
  url_yok["downloads"]["client"].erase("url");
  json boyut_eksi = surum_belgesi();
  // A size must be a whole number that is not negative: -1, 1.5 and the text "5" are all refused
  // here. The asset list is more lenient and turns a bad size into 0.
  boyut_eksi["downloads"]["client"]["size"] = -1;
  json boyut_kesirli = surum_belgesi();
  boyut_kesirli["downloads"]["server"]["size"] = 1.5;
  json boyut_metin = surum_belgesi();
  boyut_metin["downloads"]["server"]["size"] = "5";
  json sha1_yok = surum_belgesi();
  sha1_yok["downloads"]["server"]["sha1"] = nullptr;
  json ikisi_de_eksik = surum_belgesi();
  ikisi_de_eksik["downloads"]["client"].erase("url");
  ikisi_de_eksik["downloads"]["client"].erase("sha1");
  // The outer brace is the library list and the next one a single library. dl() adds no "path",
  // which is the missing field here.
  json yol_yok = surum_belgesi({{{"downloads", {{"artifact", dl("https://x/l.jar")}}}}});

  const std::string once = "Mojang'ın listesi beklenen gibi değil (";
  // An empty document is reported as "/url", because the client's address is the first value asked
  // for; a missing parent gets no message of its own. The size message has no slash, unlike the
  // others. Refused library paths are quoted as they stood in the document, so a/../../x appears
  // unnormalised.
  const HataDurumu durumlar[] = {
      {"downloads yok", json::object(), once + "/url)"},
      {"client url yok", url_yok, once + "/url)"},
      {"eksi boyut", boyut_eksi, once + "size)"},
      {"kesirli boyut", boyut_kesirli, once + "size)"},
      {"metin boyut", boyut_metin, once + "size)"},
      {"sha1 null", sha1_yok, once + "/sha1)"},
      {"url sha1'den önce", ikisi_de_eksik, once + "/url)"},
      {"kütüphane yolu yok", yol_yok, once + "/path)"},
      {"kütüphane '..'", surum_belgesi({{{"downloads", {{"artifact", artifact("a/../../x")}}}}}),
       "Geçersiz dosya yolu: a/../../x"},
      {"kütüphane mutlak", surum_belgesi({{{"downloads", {{"artifact", artifact("/x")}}}}}),
       "Geçersiz dosya yolu: /x"},
      {"kütüphane sürücü", surum_belgesi({{{"downloads", {{"artifact", artifact("C:\\x")}}}}}),
       "Geçersiz dosya yolu: C:\\x"},
  };
  for (const HataDurumu& d : durumlar) {
    Sonuc<std::vector<IndirmeOgesi>> ogeler = surum_dosyalari(d.belge, mc, minecraft);
    // Must be fatal, since error() may only be read from a failed result. It also ends the loop,
    // so rows after a wrongly accepted one are not run.
    ASSERT_FALSE(ogeler.has_value()) << d.ad;
    EXPECT_EQ(ogeler.error(), d.hata) << d.ad;
  }
}

TEST(VarlikDizini, KimlikGuvenliYolOlmali) {
  // The id becomes the index's file name, "19" giving 19.json. The one-letter sha1 is accepted:
  // this step does not check its length.
  Sonuc<VarlikDizini> dizin =
      varlik_dizini(json{{"assetIndex", {{"id", "19"}, {"url", "https://x/19"}, {"sha1", "s"}}}});
  ASSERT_TRUE(dizin.has_value()) << dizin.error();
  EXPECT_EQ(dizin->dosya, fs::path("19.json"));
  EXPECT_EQ(dizin->adres, "https://x/19");

  // The empty document lacks the id as well, yet "/url" is reported, so the address is read before
  // the id. A numeric 19 is refused rather than converted, and an id with ".." fails the path rule
  // because it would name a file elsewhere.
  const HataDurumu durumlar[] = {
      {"assetIndex yok", json::object(), "Mojang'ın listesi beklenen gibi değil (/url)"},
      {"id yok",
       {{"assetIndex", {{"url", "u"}, {"sha1", "s"}}}},
       "Mojang'ın listesi beklenen gibi değil (/id)"},
      {"id sayı",
       {{"assetIndex", {{"id", 19}, {"url", "u"}, {"sha1", "s"}}}},
       "Mojang'ın listesi beklenen gibi değil (/id)"},
      {"id '..'",
       {{"assetIndex", {{"id", "../19"}, {"url", "u"}, {"sha1", "s"}}}},
       "Geçersiz dosya yolu: ../19"},
  };
  for (const HataDurumu& d : durumlar) {
    Sonuc<VarlikDizini> sonuc = varlik_dizini(d.belge);
    ASSERT_FALSE(sonuc.has_value()) << d.ad;
    EXPECT_EQ(sonuc.error(), d.hata) << d.ad;
  }
}

TEST(VarlikDosyalari, AyniHashBirKezBozukHashAtlanir) {
  const std::string h1 = "0123456789abcdef0123456789abcdef01234567";
  const std::string h2 = "FEDCBA9876543210FEDCBA9876543210FEDCBA98";  // upper case counts too
  // nlohmann::json keeps object keys sorted, so "a/bir" is visited before "b/iki" although it is
  // written second. Both share h1 and give one item. The 39-digit hash and the one made of 'g' are
  // dropped without an error, which leaves h1 and h2.
  const json dizin = {{"objects",
                       {{"b/iki", {{"hash", h1}, {"size", 7}}},
                        {"a/bir", {{"hash", h1}, {"size", 7}}},
                        {"c/kisa", {{"hash", h1.substr(0, 39)}, {"size", 1}}},
                        {"d/harf-disi", {{"hash", std::string(40, 'g')}}},
                        {"e/boyutsuz", {{"hash", h2}, {"size", "9"}}}}}};
  Sonuc<std::vector<IndirmeOgesi>> ogeler =
      varlik_dosyalari(dizin, "https://kaynak", mc, minecraft);
  ASSERT_TRUE(ogeler.has_value()) << ogeler.error();
  ASSERT_EQ(ogeler->size(), 2u);
  const IndirmeOgesi& bir = (*ogeler)[0];
  // The folder is the first two characters of the hash: 0123... goes under 01. The same pair is
  // used in the address, the target and the candidate.
  EXPECT_EQ(bir.adres, "https://kaynak/01/" + h1);
  EXPECT_EQ(bir.sha1, h1);
  EXPECT_EQ(bir.boyut, 7u);
  EXPECT_EQ(bir.hedef, mc / "assets/objects/01" / h1);
  EXPECT_EQ(bir.adaylar, std::vector<fs::path>{minecraft / "assets/objects/01" / h1});
  // The hash keeps its case, so the folder is FE and not fe.
  EXPECT_EQ((*ogeler)[1].adres, "https://kaynak/FE/" + h2);
  // The text "9" is not read as a number; the size becomes 0 and the item stays.
  EXPECT_EQ((*ogeler)[1].boyut, 0u);
}

TEST(VarlikDosyalari, HashOlmayanNesneIsiBitirir) {
  // Object "a" is valid, but it is not returned: one object without a hash fails the whole call. A
  // malformed hash, by contrast, only drops its own object.
  const json dizin = {{"objects", {{"a", {{"hash", std::string(40, 'a')}}}, {"b", {{"size", 3}}}}}};
  Sonuc<std::vector<IndirmeOgesi>> ogeler = varlik_dosyalari(dizin, "https://k", mc, minecraft);
  ASSERT_FALSE(ogeler.has_value());
  EXPECT_EQ(ogeler.error(), "Mojang'ın listesi beklenen gibi değil (/hash)");
}

TEST(JavaBelgeleri, BilesenVeManifest) {
  EXPECT_EQ(java_bileseni(json{{"javaVersion", {{"component", "java-runtime-x"}}}}),
            "java-runtime-x");
  // The message gives the full path to the value, the same for a missing version block and for a
  // component that is a number.
  EXPECT_EQ(java_bileseni(json::object()).error(),
            "Mojang'ın listesi beklenen gibi değil (/javaVersion/component)");
  EXPECT_EQ(java_bileseni(json{{"javaVersion", {{"component", 25}}}}).error(),
            "Mojang'ın listesi beklenen gibi değil (/javaVersion/component)");

  // Only the first manifest in the array counts. The second has no sha1 and would give an error if
  // it were read.
  const json iyi = json::parse(R"({"windows-x64": {"c": [
      {"manifest": {"url": "https://m/1", "sha1": "s1"}}, {"manifest": {"url": "https://m/2"}}]}})");
  Sonuc<JavaManifesti> m = java_manifesti(iyi, "c");
  ASSERT_TRUE(m.has_value()) << m.error();
  EXPECT_EQ(m->adres, "https://m/1");
  EXPECT_EQ(m->sha1, "s1");

  const std::string url = "Mojang'ın listesi beklenen gibi değil (/url)";
  // Whatever blocks the way to the address gives the same "/url" message: another platform,
  // another component, an empty array, or an object where the array belongs. Only once the address
  // is found can "/sha1" be reported.
  const HataDurumu durumlar[] = {
      {"platform yok",
       json::parse(R"({"linux": {"c": [{"manifest": {"url": "u", "sha1": "s"}}]}})"), url},
      {"bileşen yok", json::parse(R"({"windows-x64": {"d": []}})"), url},
      {"boş dizi", json::parse(R"({"windows-x64": {"c": []}})"), url},
      {"dizi değil", json::parse(R"({"windows-x64": {"c": {"manifest": {"url": "u"}}}})"), url},
      {"sha1 yok", json::parse(R"({"windows-x64": {"c": [{"manifest": {"url": "u"}}]}})"),
       "Mojang'ın listesi beklenen gibi değil (/sha1)"},
  };
  for (const HataDurumu& d : durumlar) {
    Sonuc<JavaManifesti> sonuc = java_manifesti(d.belge, "c");
    ASSERT_FALSE(sonuc.has_value()) << d.ad;
    EXPECT_EQ(sonuc.error(), d.hata) << d.ad;
  }
}

TEST(JavaDosyalari, YalnizDosyaGirdileriSirayla) {
  // Only entries of type "file" become items. The names with ".." belong to a directory and a
  // link, which are skipped before their path is judged, and a numeric type is skipped too. Sorted
  // keys put bin/java.exe before release, although release is written first.
  const json manifest = json::parse(R"({"files": {
      "release": {"type": "file", "downloads": {"raw": {"url": "https://j/r", "sha1": "s", "size": 2}}},
      "bin": {"type": "directory"},
      "../kacak-klasor": {"type": "directory"},
      "../../kacak-bag": {"type": "link", "target": "x"},
      "bin/java.exe": {"type": "file", "downloads": {"raw": {"url": "https://j/j", "sha1": "t", "size": 3}}},
      "garip": {"type": 5}
  }})");
  Sonuc<std::vector<IndirmeOgesi>> ogeler = java_dosyalari(manifest, "c", "G/java", minecraft);
  ASSERT_TRUE(ogeler.has_value()) << ogeler.error();
  ASSERT_EQ(ogeler->size(), 2u);
  EXPECT_EQ((*ogeler)[0].hedef, fs::path("G/java/bin/java.exe"));
  // The component name appears twice in the candidate path, once above and once below the platform
  // folder.
  EXPECT_EQ((*ogeler)[0].adaylar,
            std::vector<fs::path>{minecraft / "runtime/c/windows-x64/c/bin/java.exe"});
  EXPECT_EQ((*ogeler)[0].boyut, 3u);
  EXPECT_EQ((*ogeler)[1].hedef, fs::path("G/java/release"));
}

TEST(JavaDosyalari, DosyaYoksaOgeYokBozuksaHata) {
  // A missing, null or non-object "files" counts as a list without files: the call succeeds and
  // the result is empty.
  for (const char* belge : {R"({})", R"({"files": null})", R"({"files": []})"}) {
    Sonuc<std::vector<IndirmeOgesi>> ogeler =
        java_dosyalari(json::parse(belge), "c", "G/java", minecraft);
    ASSERT_TRUE(ogeler.has_value()) << belge;
    EXPECT_TRUE(ogeler->empty()) << belge;
  }
  // The first entry has no downloads either, yet its path is reported, so the name is checked
  // first. A missing size is an error here, whereas an asset without a numeric size gets 0.
  const HataDurumu durumlar[] = {
      {"'..' dosyası", json::parse(R"({"files": {"a/../../x": {"type": "file"}}})"),
       "Geçersiz dosya yolu: a/../../x"},
      {"raw yok", json::parse(R"({"files": {"a": {"type": "file", "downloads": {}}}})"),
       "Mojang'ın listesi beklenen gibi değil (/url)"},
      {"boyut yok",
       json::parse(
           R"({"files": {"a": {"type": "file", "downloads": {"raw": {"url": "u", "sha1": "s"}}}}})"),
       "Mojang'ın listesi beklenen gibi değil (size)"},
  };
  for (const HataDurumu& d : durumlar) {
    Sonuc<std::vector<IndirmeOgesi>> sonuc = java_dosyalari(d.belge, "c", "G/java", minecraft);
    ASSERT_FALSE(sonuc.has_value()) << d.ad;
    EXPECT_EQ(sonuc.error(), d.hata) << d.ad;
  }
}

TEST(MojangKaynaklari, DenemeKipindeYerelSunucular) {
  // The override address and sha1 are filled in although test mode is off, so the checks that
  // follow also prove that they are ignored.
  const MojangGirdisi normal{.deneme = false,
                             .velto_mojang = "https://127.0.0.1:1",
                             .velto_mojang_sha1 = "abc",
                             .appdata = fs::path("/ev/AppData")};
  MojangKaynaklari k = mojang_kaynaklari_sec(normal);
  const std::string paket = "https://" + std::string(dagitim::mojang_paket_sunucusu);
  const std::string kaynak = "https://" + std::string(dagitim::mojang_kaynak_sunucusu);
  const std::string launcher = "https://" + std::string(dagitim::mojang_launcher_sunucusu);
  EXPECT_EQ(k.paket_sunucusu, paket);
  EXPECT_EQ(k.kaynak_sunucusu, kaynak);
  EXPECT_EQ(k.launcher_sunucusu, launcher);
  EXPECT_EQ(k.surum_sha1, dagitim::mc_surum_sha1);
  EXPECT_EQ(k.minecraft, fs::path("/ev/AppData/.minecraft"));
  // The version document's address contains its own sha1, so the address and the expected hash
  // have to change together.
  EXPECT_EQ(surum_belgesi_adresi(k),
            paket + "/v1/packages/" + std::string(dagitim::mc_surum_sha1) + "/26.3.json");
  EXPECT_EQ(java_listesi_adresi(k), launcher +
                                        "/v1/products/java-runtime/"
                                        "2ec0cc96c44e5a76b9c8b7c39df7210883d12871/all.json");
  EXPECT_EQ(varlik_adresi(k.kaynak_sunucusu, "ab12"), kaynak + "/ab/ab12");

  MojangGirdisi deneme = normal;
  deneme.deneme = true;
  // Without an AppData folder the .minecraft path becomes relative instead of failing.
  deneme.appdata.reset();
  k = mojang_kaynaklari_sec(deneme);
  // In test mode the one override address replaces all three servers, and the expected sha1 comes
  // from the input as well.
  EXPECT_EQ(k.paket_sunucusu, "https://127.0.0.1:1");
  EXPECT_EQ(k.kaynak_sunucusu, "https://127.0.0.1:1");
  EXPECT_EQ(k.launcher_sunucusu, "https://127.0.0.1:1");
  EXPECT_EQ(k.surum_sha1, "abc");
  EXPECT_EQ(k.minecraft, fs::path(".minecraft"));
}

}  // namespace
}  // namespace velto
