/*
 * Builds a small set of version, asset and Java runtime documents and serves them from the
 * caller's server. The constructor registers the file bodies at once and records in two maps,
 * under the same relative path, what an install should hold and where it is fetched from. The
 * documents stay editable until yayinla, which serves the inner ones first because the outer ones
 * carry their SHA-1: runtime manifest before runtime list, asset index before version document.
 */
#include "taklitler/mojang_taklidi.hpp"

#include "base/ozet.hpp"

namespace velto::deneme {

namespace {

using nlohmann::json;

constexpr const char* java_listesi_yolu =
    "/v1/products/java-runtime/2ec0cc96c44e5a76b9c8b7c39df7210883d12871/all.json";

json kutuphane(const std::string& ad, json artifact, json kurallar = nullptr) {
  json k = {{"name", ad}, {"downloads", {{"artifact", std::move(artifact)}}}};
  // With null rules the member is left out altogether rather than written as null.
  if (!kurallar.is_null()) k["rules"] = std::move(kurallar);
  return k;
}

void sha1_tazele(json& nesne, const std::string& baytlar) {
  // A sha1 that a test set by hand is overwritten here; only removing the member, or its object,
  // keeps the edit.
  if (nesne.is_object() && nesne.contains("sha1")) nesne["sha1"] = sha1_hex(baytlar);
}

}  // namespace

json MojangTaklidi::dosya_sun(const std::string& goreli, const std::string& yol,
                              const std::string& icerik) {
  dosyalar_[goreli] = icerik;
  istek_yollari_[goreli] = yol;
  sunucu_.yanit(yol, 200, icerik);
  // The size counts bytes, not characters: "oyun jarı 26.3" has 14 characters but 15 bytes in
  // UTF-8.
  return {{"url", sunucu_.adres(yol)}, {"sha1", sha1_hex(icerik)}, {"size", icerik.size()}};
}

MojangTaklidi::MojangTaklidi(YerelSunucu& sunucu) : sunucu_(sunucu) {
  const std::string lib = "mc/libraries/";
  auto kutuphane_dosyasi = [&](const std::string& yol, const std::string& icerik) {
    json a = dosya_sun(lib + yol, "/kutuphane/" + yol, icerik);
    // The path is relative to the libraries folder, so the file is expected at "mc/libraries/"
    // plus this value.
    a["path"] = yol;
    return a;
  };
  const json windows_izni = json::array({{{"action", "allow"}, {"os", {{"name", "windows"}}}}});
  // The windows entry does not keep this library's file out of dosyalar_: it is registered through
  // kutuphane_dosyasi like the others there.
  const json herkese_izin_windowsa_yasak =
      json::array({{{"action", "allow"}}, {{"action", "disallow"}, {"os", {{"name", "windows"}}}}});
  const json yalniz_osx = json::array({{{"action", "allow"}, {"os", {{"name", "osx"}}}}});

  // Built by hand and not through kutuphane_dosyasi, so the file stays out of dosyalar_ and a
  // complete job is not expected to have it. The server still answers for it, so a mistaken
  // download succeeds and can be noticed as such.
  json osx_artifact = {{"path", "org/ornek/osx/1.0/osx-1.0.jar"},
                       {"url", sunucu_.adres("/kutuphane/osx.jar")},
                       {"sha1", sha1_hex("osx")},
                       {"size", 3}};
  sunucu_.yanit("/kutuphane/osx.jar", 200, "osx");

  surum = {
      {"id", "26.3"},
      {"downloads",
       {{"client", dosya_sun("mc/versions/26.3/26.3.jar", "/dosya/client.jar", "oyun jarı 26.3")},
        {"server", dosya_sun("mc/server.jar", "/dosya/server.jar", "sunucu jarı 26.3")}}},
      {"libraries",
       json::array({
           kutuphane("kurali-yok", kutuphane_dosyasi("com/ornek/a/1.0/a-1.0.jar", "kütüphane A")),
           kutuphane(
               "windows",
               kutuphane_dosyasi("org/lwjgl/lwjgl/3/lwjgl-3-natives-windows.jar", "lwjgl windows"),
               windows_izni),
           kutuphane("diger-eylem", kutuphane_dosyasi("org/ornek/b/2/b-2.jar", "kütüphane B"),
                     herkese_izin_windowsa_yasak),
           kutuphane("osx", osx_artifact, yalniz_osx),
           {{"name", "artifact-yok"}, {"downloads", {{"classifiers", json::object()}}}},
       })},
      {"assetIndex", {{"id", "19"}, {"url", sunucu_.adres("/dizin/19.json")}, {"sha1", ""}}},
      {"javaVersion", {{"component", java_bileseni}, {"majorVersion", 25}}},
  };

  const std::string dil = "{\"dil\": \"tr\"}";
  const std::string simge = "PNG simge";
  varlik_dizini = {{"objects",
                    {{"minecraft/lang/tr_tr.json", {{"hash", sha1_hex(dil)}, {"size", dil.size()}}},
                     {"icons/a.png", {{"hash", sha1_hex(simge)}, {"size", simge.size()}}},
                     {"icons/b.png", {{"hash", sha1_hex(simge)}, {"size", simge.size()}}}}}};
  // Goes over contents, not names, so the object shared by two icons is stored once. A hash
  // starting "ab" lies in the folder "ab" under its full hash, and the request path has the same
  // two parts.
  for (const std::string* icerik : {&dil, &simge}) {
    const std::string h = sha1_hex(*icerik);
    const std::string goreli = "mc/assets/objects/" + h.substr(0, 2) + "/" + h;
    dosyalar_[goreli] = *icerik;
    istek_yollari_[goreli] = "/" + h.substr(0, 2) + "/" + h;
    sunucu_.yanit(istek_yollari_[goreli], 200, *icerik);
  }

  java_manifesti = {{"files", json::object()}};
  json& dosyalar = java_manifesti["files"];
  dosyalar["bin"] = {{"type", "directory"}};
  // The link and the directory have no download and get no entry in dosyalar_, which holds file
  // contents.
  dosyalar["lib/libjli.so"] = {{"type", "link"}, {"target", "../bin/java.exe"}};
  for (const auto& [yol, icerik] : std::map<std::string, std::string>{
           {"bin/java.exe", "java programı"}, {"lib/modules", "modüller"}, {"release", "25"}}) {
    dosyalar[yol] = {{"type", "file"},
                     {"executable", false},
                     {"downloads", {{"raw", dosya_sun("java/" + yol, "/java/" + yol, icerik)}}}};
  }
  java_listesi = {
      {"windows-x64",
       {{java_bileseni,
         json::array(
             {{{"manifest", {{"url", sunucu_.adres("/java/manifest.json")}, {"sha1", ""}}}}})}}},
      {"linux", json::object()},
  };
}

void MojangTaklidi::yayinla() {
  // Serialised once, so the digest put into the runtime list matches the bytes served.
  const std::string manifest = java_manifesti.dump();
  sunucu_.yanit("/java/manifest.json", 200, manifest);
  const json::json_pointer surumler_yolu("/windows-x64/" + std::string(java_bileseni));
  // Tests may have removed the platform or the component. One contains call checks both levels,
  // where plain indexing would insert the missing members.
  if (java_listesi.contains(surumler_yolu) && java_listesi[surumler_yolu].is_array()) {
    for (json& surumler : java_listesi[surumler_yolu]) {
      if (surumler.is_object() && surumler.contains("manifest")) {
        sha1_tazele(surumler["manifest"], manifest);
      }
    }
  }
  // Dumped only after the loop above, so the list carries the fresh manifest digest.
  sunucu_.yanit(java_listesi_yolu, 200, java_listesi.dump());

  const std::string dizin = varlik_dizini.dump();
  dosyalar_["mc/assets/indexes/19.json"] = dizin;
  istek_yollari_["mc/assets/indexes/19.json"] = "/dizin/19.json";
  sunucu_.yanit("/dizin/19.json", 200, dizin);
  // Has to precede the dump of the version document below, whose own digest depends on this value.
  if (surum.contains("assetIndex")) sha1_tazele(surum["assetIndex"], dizin);

  const std::string belge = surum.dump(2);
  surum_sha1_ = sha1_hex(belge);
  dosyalar_["mc/versions/26.3/26.3.json"] = belge;
  // The digest is part of the request path, so publishing again after an edit moves the document
  // to a new path, and surum_sha1_ and this map move with it.
  istek_yollari_["mc/versions/26.3/26.3.json"] = "/v1/packages/" + surum_sha1_ + "/26.3.json";
  sunucu_.yanit(istek_yollari_["mc/versions/26.3/26.3.json"], 200, belge);
}

MojangKaynaklari MojangTaklidi::kaynaklar(const std::filesystem::path& minecraft) const {
  // One local server plays all three hosts; only the request paths tell them apart.
  return MojangKaynaklari{
      .paket_sunucusu = sunucu_.taban(),
      .kaynak_sunucusu = sunucu_.taban(),
      .launcher_sunucusu = sunucu_.taban(),
      .surum_sha1 = surum_sha1_,
      .minecraft = minecraft,
  };
}

int MojangTaklidi::istek_sayisi(const std::string& goreli) const {
  // An unknown relative path throws std::out_of_range from the map lookup instead of counting as
  // zero requests.
  return sunucu_.istek_sayisi(istek_yolu(goreli));
}

}  // namespace velto::deneme
