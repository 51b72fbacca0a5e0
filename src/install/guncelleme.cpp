/*
 * Replaces the installed program only when the running copy is that installed one and the
 * manifest's version is greater, so the cheap checks come before any download. The download is
 * renamed to yeni.exe, then two renames swap it in.
 */
#include "install/guncelleme.hpp"

#include <string>

#include "base/dosya.hpp"
#include "base/surum.hpp"
#include "core/surum.hpp"
#include "indirme/indir.hpp"
#include "platform/dosya.hpp"

namespace velto {

namespace fs = std::filesystem;

std::error_code GuncellemeOrtami::varsayilan_tasi(const fs::path& eski, const fs::path& yeni) {
  platform::SistemSonucu<void> tasindi = platform::yerine_tasi(eski, yeni);
  return tasindi ? std::error_code() : tasindi.error();
}

bool launcher_guncelle(const Yayin& m, const GuncellemeOrtami& o) {
  if (!kurulu_kopya_mi(o.calisan, o.kurulu)) return false;
  if (!surum_buyuk_mu(m.launcher.surum, program_surumu)) return false;

  const fs::path indirilen = o.yerel / "indirme" / "launcher.exe";
  IlerlemeSayaci okunmayan_sayac{0};
  // The stop is asked about again after a successful download, so a late request still prevents
  // the swap.
  if (!dosya_indir(m.launcher.adres, indirilen, m.launcher.sha256, OzetTuru::sha256,
                   okunmayan_sayac, m.launcher.boyut, o.bekle, o.durdurma) ||
      o.durdurma.istendi_mi()) {
    return false;
  }
  const fs::path yeni = o.yerel / "yeni.exe";
  // An error_code is true on failure, so this returns when the rename failed.
  if (o.tasi(indirilen, yeni)) return false;

  // The running file is moved aside, never overwritten; the next start of the installed copy
  // deletes it.
  const fs::path eski = o.yerel / ("eski-" + std::to_string(o.surec_kimligi) + ".exe");
  std::error_code kod;
  // With no installed file, or a failed query, there is nothing to move aside or restore.
  const bool kurulu_var = fs::exists(o.kurulu, kod);
  if (kurulu_var && o.tasi(o.kurulu, eski)) return false;  // yeni.exe waits for the next attempt
  if (o.tasi(yeni, o.kurulu)) {
    // Until this succeeds the installed path is empty; the answer is false either way.
    if (kurulu_var) (void)o.tasi(eski, o.kurulu);
    return false;
  }
  return true;
}

bool guncelleme_bak(const fs::path& veri, const YayinKaynagi& yayin, const GuncellemeOrtami& o) {
  std::optional<Yayin> m = yayin(veri);
  return m && launcher_guncelle(*m, o);
}

}  // namespace velto
