#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>

#include "install/mojang.hpp"
#include "taklitler/yerel_sunucu.hpp"

namespace velto::deneme {

// A small Minecraft "26.3" in the layout of Mojang's servers, served by a local server: the
// version document with game jar, server jar and libraries (one for every rule case), an asset
// index (two names share one object), and a Java runtime list and manifest (with a directory and
// a link entry beside the files). Tests may change the documents before `yayinla`.
class MojangTaklidi {
 public:
  explicit MojangTaklidi(YerelSunucu& sunucu);

  nlohmann::json surum;           // the version document
  nlohmann::json varlik_dizini;   // the asset index
  nlohmann::json java_listesi;    // the runtime list
  nlohmann::json java_manifesti;  // the runtime manifest

  // Serves every document and file. The SHA-1 that one document names of another is brought up
  // to date where the member is still there, so edits stay consistent unless they remove it.
  void yayinla();

  std::string surum_sha1() const { return surum_sha1_; }  // after yayinla
  MojangKaynaklari kaynaklar(const std::filesystem::path& minecraft) const;

  // What a complete job leaves in the local folder: relative path ("mc/...", "java/...") →
  // content. The asset index is among them.
  const std::map<std::string, std::string>& dosyalar() const { return dosyalar_; }
  // The server path each of those files is fetched from.
  std::string istek_yolu(const std::string& goreli) const { return istek_yollari_.at(goreli); }
  int istek_sayisi(const std::string& goreli) const;

  static constexpr const char* java_bileseni = "java-runtime-delta";

 private:
  nlohmann::json dosya_sun(const std::string& goreli, const std::string& yol,
                           const std::string& icerik);

  YerelSunucu& sunucu_;
  std::string surum_sha1_;
  std::map<std::string, std::string> dosyalar_;
  std::map<std::string, std::string> istek_yollari_;
};

}  // namespace velto::deneme
