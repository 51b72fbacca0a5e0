#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/sonuc.hpp"
#include "indirme/indir.hpp"

// Mojang's version document, asset index and Java runtime documents turned into download items.
// Nothing here touches the network or the disk. Members are looked up by name and a missing
// member counts as null; the JSON pointers in the messages are relative to the object read.
namespace velto {

// "Mojang'ın listesi beklenen gibi değil ({})" with the JSON pointer of what was missing.
std::string liste_hatasi(std::string_view isaretci);

// The value at a JSON pointer made of plain member names ("/a/b"); null when a step is missing or
// not an object.
const nlohmann::json* json_bul(const nlohmann::json& belge, std::string_view isaretci);

// A download item from a "downloads" entry D: "/url" (string), `size` (unsigned integer) and
// "/sha1" (string), checked in that order.
Sonuc<IndirmeOgesi> indirme_ogesi(const nlohmann::json& d, std::filesystem::path hedef,
                                  std::vector<std::filesystem::path> adaylar);

// Whether a library applies to Windows: without an array `rules` always; with one, only when some
// rule allows it for every system or names "windows". Rules of other actions never exclude.
bool kutuphane_kullanilir_mi(const nlohmann::json& kutuphane);

// The game jar from "/downloads/client", destined for `mc`/versions/26.3/26.3.jar, with the same
// path under `minecraft` as its candidate.
Sonuc<IndirmeOgesi> oyun_jari_ogesi(const nlohmann::json& belge, const std::filesystem::path& mc,
                                    const std::filesystem::path& minecraft);

// The game jar, the server jar and the libraries of the version document, in that order.
// `mc` is the folder the files go to, `minecraft` the existing installation read as candidates.
Sonuc<std::vector<IndirmeOgesi>> surum_dosyalari(const nlohmann::json& belge,
                                                 const std::filesystem::path& mc,
                                                 const std::filesystem::path& minecraft);

// What the version document says about its asset index.
struct VarlikDizini {
  std::string adres;
  std::string sha1;
  std::filesystem::path dosya;  // id + ".json", a safe relative path
};
Sonuc<VarlikDizini> varlik_dizini(const nlohmann::json& belge);

// The asset objects of an index, in ascending order of their names; a hash that is not 40
// hexadecimal digits is skipped, a hash already taken too.
Sonuc<std::vector<IndirmeOgesi>> varlik_dosyalari(const nlohmann::json& dizin,
                                                  std::string_view kaynak_sunucusu,
                                                  const std::filesystem::path& mc,
                                                  const std::filesystem::path& minecraft);

// The Java runtime component named by the version document ("/javaVersion/component").
Sonuc<std::string> java_bileseni(const nlohmann::json& belge);

// The runtime manifest of component C for "windows-x64" in the runtime list.
struct JavaManifesti {
  std::string adres;
  std::string sha1;
};
Sonuc<JavaManifesti> java_manifesti(const nlohmann::json& liste, std::string_view bilesen);

// The "file" entries of a runtime manifest, in ascending byte order of their paths, destined for
// `java`; directory and link entries are skipped. No `files` object: no items.
Sonuc<std::vector<IndirmeOgesi>> java_dosyalari(const nlohmann::json& manifest,
                                                std::string_view bilesen,
                                                const std::filesystem::path& java,
                                                const std::filesystem::path& minecraft);

}  // namespace velto
