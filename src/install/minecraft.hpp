#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/hata.hpp"
#include "core/sonuc.hpp"
#include "core/zaman.hpp"
#include "indirme/indir.hpp"
#include "install/ilerleme.hpp"
#include "install/mojang.hpp"

// The vanilla Minecraft files and the Java runtime that the client package's preparation builds
// its resources from, fetched into the local folder's `mc` and `java`.
namespace velto {

inline constexpr std::size_t minecraft_isci_sayisi = 24;

std::filesystem::path mc_klasoru(const std::filesystem::path& yerel);
std::filesystem::path java_klasoru(const std::filesystem::path& yerel);
// mc/versions/26.3/26.3.jar: the game jar, also read by the launch and the theme scenes.
std::filesystem::path oyun_jari(const std::filesystem::path& yerel);
// mc/versions/26.3/26.3.json: the stored copy of the pinned version document.
std::filesystem::path surum_belgesi_yolu(const std::filesystem::path& yerel);

// Writes a fetched document whole through a sibling of its own (unique in the process, since two
// commands may store the same document at once) and renames it into place.
// Error: "Dosya yazılamadı: {}".
Bos belge_yaz(const std::filesystem::path& yol, std::string_view baytlar);

// The version document: the stored copy when its SHA-1 is the pinned one, otherwise fetched,
// stored and parsed. Errors: the download's message, "Dosya yazılamadı: {}", the JSON reader's.
Sonuc<nlohmann::json> surum_belgesi(const std::filesystem::path& yerel,
                                    const MojangKaynaklari& kaynaklar, const Bekleme& bekle = {},
                                    const DurdurmaIstegi& durdurma = {});

// The game jar, the server jar, the Windows libraries and the asset objects (the asset index is
// fetched and stored on the way). Any error ends it before anything is downloaded.
Sonuc<std::vector<IndirmeOgesi>> minecraft_isleri(const std::filesystem::path& yerel,
                                                  const nlohmann::json& belge,
                                                  const MojangKaynaklari& kaynaklar,
                                                  const Bekleme& bekle = {},
                                                  const DurdurmaIstegi& durdurma = {});

// `ogeler` with the Java runtime files appended (runtime list and manifest fetched every time,
// never stored).
Sonuc<std::vector<IndirmeOgesi>> java_isleri(const std::filesystem::path& yerel,
                                             const nlohmann::json& belge,
                                             std::vector<IndirmeOgesi> ogeler,
                                             const MojangKaynaklari& kaynaklar,
                                             const Bekleme& bekle = {},
                                             const DurdurmaIstegi& durdurma = {});

// The whole Minecraft and Java download job of an installation, reporting
// "Minecraft dosyaları indiriliyor" from 0.1 to 0.7. A download error is answered with
// indirme_mesaji (a failed connection with the connection message).
// A stop request ends the documents' downloads and the batch ("İndirme durduruldu"; the
// installation answers its own).
Bos minecraft_indir(const std::filesystem::path& yerel, const IlerlemeAlici& alici,
                    const MojangKaynaklari& kaynaklar, const Bekleme& bekle = {},
                    const DurdurmaIstegi& durdurma = {});

// The command `jar_hazirla`: false at once when the game jar is a file; otherwise fetches it
// alone and answers whether that worked (the failure itself is not reported).
bool jar_hazirla(const std::filesystem::path& yerel, const MojangKaynaklari& kaynaklar,
                 const Bekleme& bekle = {}, const DurdurmaIstegi& durdurma = {});

// What the installation and the repair show when the network let them down; downloads resume
// where they stopped.
inline constexpr std::string_view baglanti_mesaji =
    "İnternete bağlanılamadı. Bağlantını kontrol edip yeniden dene; kaldığı yerden devam eder.";

// The player's message for a failed download (of indir.hpp): the connection message for every
// error of kind ag, else the download's own sentence ("Diskte yer kalmadı", "İnen dosya bozuk
// çıktı", "Dosya yazılamadı: {system text}", "İndirme durduruldu", ...). An error the downloads
// do not name gives its detail.
std::string indirme_mesaji(const Hata& h);

}  // namespace velto
