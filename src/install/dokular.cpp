/*
 * Reads named textures out of Minecraft jars and returns them as PNG data URIs. The candidate jars
 * are put in order first, then tried one after another until one yields the whole list. A result
 * therefore comes from a single jar and keeps the order of the requested names. A jar that cannot
 * be opened or lacks a texture just passes the turn to the next, and none is returned when the
 * candidates run out.
 */
#include "install/dokular.hpp"

#include <zip.h>

#include <algorithm>
#include <memory>
#include <system_error>

#include "base/base64.hpp"
#include "core/surum.hpp"
#include "install/minecraft.hpp"
#include "platform/yollar.hpp"

namespace velto {

namespace fs = std::filesystem;

namespace {

struct ArsivKapat {
  void operator()(zip_t* a) const { zip_discard(a); }
};
struct GirdiKapat {
  void operator()(zip_file_t* g) const { zip_fclose(g); }
};
using Arsiv = std::unique_ptr<zip_t, ArsivKapat>;
using Girdi = std::unique_ptr<zip_file_t, GirdiKapat>;

constexpr std::string_view doku_onegi = "assets/minecraft/textures/";
constexpr std::string_view png_onegi = "data:image/png;base64,";

// The entry's bytes, or none when it is missing, larger than the limit or unreadable.
std::optional<std::string> girdi_oku(zip_t* arsiv, const std::string& ad) {
  zip_stat_t bilgi;
  zip_stat_init(&bilgi);
  // libzip marks in `valid` which fields it filled; size and index are used below. The limit is
  // checked before the buffer is allocated.
  if (zip_stat(arsiv, ad.c_str(), 0, &bilgi) != 0 || !(bilgi.valid & ZIP_STAT_SIZE) ||
      !(bilgi.valid & ZIP_STAT_INDEX) || bilgi.size > en_fazla_doku) {
    return std::nullopt;
  }
  Girdi girdi(zip_fopen_index(arsiv, bilgi.index, 0));
  if (!girdi) return std::nullopt;
  // One byte more than announced shows an entry whose header understates its size.
  std::string baytlar(bilgi.size + 1, '\0');
  std::size_t okunan = 0;
  while (okunan < baytlar.size()) {
    const zip_int64_t n = zip_fread(girdi.get(), baytlar.data() + okunan, baytlar.size() - okunan);
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    okunan += static_cast<std::size_t>(n);
  }
  // With 10 bytes announced the buffer holds 11: reading 9 or 11 refuses the entry, only 10
  // passes.
  if (okunan != bilgi.size) return std::nullopt;
  baytlar.resize(okunan);
  return baytlar;
}

std::optional<std::vector<Doku>> jardan_oku(const fs::path& jar,
                                            const std::vector<std::string>& liste) {
  int kod = 0;
  Arsiv arsiv(zip_open(platform::utf8_metin(jar).c_str(), ZIP_RDONLY, &kod));
  if (!arsiv) return std::nullopt;
  std::vector<Doku> sonuc;
  sonuc.reserve(liste.size());
  for (const std::string& ad : liste) {
    auto png = girdi_oku(arsiv.get(), std::string(doku_onegi) + ad + ".png");
    // One unreadable texture gives up the whole jar, so textures of different jars never mix.
    if (!png) return std::nullopt;
    sonuc.push_back({ad, std::string(png_onegi) + base64_yaz(*png)});
  }
  return sonuc;
}

struct KullaniciJari {
  fs::path jar;
  bool oyunun_surumu;
  fs::file_time_type zaman;
};

}  // namespace

std::vector<fs::path> doku_adaylari(const fs::path& yerel, const fs::path& minecraft) {
  std::vector<fs::path> adaylar = {oyun_jari(yerel)};

  std::vector<KullaniciJari> jarlar;
  // A missing or unreadable folder sets `kod` and ends the loop, leaving the jars found so far.
  std::error_code kod;
  for (fs::directory_iterator i(minecraft / "versions", kod), son; !kod && i != son;
       i.increment(kod)) {
    const std::string klasor = platform::utf8_metin(i->path().filename());
    const fs::path jar = i->path() / (i->path().filename().native() + fs::path(".jar").native());
    // Separate from `kod`, so that a folder without its jar is skipped and does not end the
    // listing.
    std::error_code k;
    if (!fs::is_regular_file(jar, k)) continue;
    const auto zaman = fs::last_write_time(jar, k);
    // A jar whose time cannot be read counts as the oldest of its group.
    jarlar.push_back({jar, klasor == minecraft_surumu, k ? fs::file_time_type::min() : zaman});
  }
  // Jars of the game's own version come first, then newer before older; equal ones keep the
  // listing order.
  std::stable_sort(jarlar.begin(), jarlar.end(), [](const auto& a, const auto& b) {
    if (a.oyunun_surumu != b.oyunun_surumu) return a.oyunun_surumu;
    return a.zaman > b.zaman;
  });
  for (const auto& j : jarlar) adaylar.push_back(j.jar);
  return adaylar;
}

std::optional<std::vector<Doku>> dokular(const fs::path& yerel, const fs::path& minecraft,
                                         const std::vector<std::string>& liste) {
  for (const fs::path& jar : doku_adaylari(yerel, minecraft)) {
    if (auto sonuc = jardan_oku(jar, liste)) return sonuc;
  }
  return std::nullopt;
}

}  // namespace velto
