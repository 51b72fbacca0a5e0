#include "setup/yerlestir.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <system_error>

#include "platform/hata.hpp"
#include "platform/kisayol.hpp"
#include "platform/yollar.hpp"

namespace velto::setup {

namespace {

Beklenmeyen<Hata> yerlestirilemedi(const std::error_code& kod) {
  return hata(platform::disk_dolu_mu(kod) ? HataTuru::disk_dolu : HataTuru::yazma,
              neden::yerlestirilemedi, platform::sistem_metni(kod));
}

// Both files can be read and hold the same bytes.
bool ayni_icerik(const fs::path& a, const fs::path& b) {
  // A missing file sets an error code here and counts as different, so a first installation goes
  // on to copy.
  std::error_code kod1, kod2;
  const auto boy_a = fs::file_size(a, kod1);
  const auto boy_b = fs::file_size(b, kod2);
  if (kod1 || kod2 || boy_a != boy_b) return false;
  std::ifstream oa(a, std::ios::binary), ob(b, std::ios::binary);
  if (!oa || !ob) return false;
  std::array<char, 65536> ta{}, tb{};
  for (;;) {
    oa.read(ta.data(), ta.size());
    ob.read(tb.data(), tb.size());
    if (oa.gcount() != ob.gcount()) return false;
    if (!std::equal(ta.begin(), ta.begin() + oa.gcount(), tb.begin())) return false;
    // A short read sets eof and the fail bit together, so this test must come before the next one.
    // A file of 70000 bytes ends on its second block, of 4464 bytes; one of exactly 65536 needs
    // another read that yields 0.
    if (oa.eof() || ob.eof()) return oa.eof() && ob.eof() && !oa.bad() && !ob.bad();
    if (!oa || !ob) return false;
  }
}

bool var_mi(const fs::path& yol) {
  std::error_code kod;
  return fs::symlink_status(yol, kod).type() != fs::file_type::not_found && !kod;
}

}  // namespace

fs::path kisayol_yolu(const fs::path& klasor) {
  return klasor / platform::kisayol_dosya_adi(urun_adi);
}

std::vector<platform::DefterDegeri> kaldirma_degerleri(const KurulumOrtami& o) {
  std::error_code kod;
  fs::path tam = fs::absolute(o.kurulu, kod);
  if (kod) tam = o.kurulu;
  // The uninstall command below quotes this path because the installed file name contains a space.
  // The option after it must stay equal to kaldir_secenegi, which the start sequence looks for.
  const std::string program = platform::utf8_metin(tam);
  return {
      {"DisplayName", std::string(urun_adi)},
      {"DisplayVersion", o.surum},
      {"DisplayIcon", program},
      {"Publisher", std::string(yayinci)},
      {"URLInfoAbout", o.web_sitesi},
      {"UninstallString", "\"" + program + "\" --kaldir"},
      {"NoModify", std::uint32_t{1}},
      {"NoRepair", std::uint32_t{1}},
  };
}

HSonuc<> launcher_yerlestir(const KurulumOrtami& o, bool masaustu) {
  if (!o.calisan) return hata(HataTuru::ic, o.calisan.error());
  std::error_code kod;
  fs::create_directories(o.yerel, kod);
  if (kod) return yerlestirilemedi(kod);

  if (!ayni_icerik(*o.calisan, o.kurulu)) {
    const fs::path yeni = o.yerel / "yeni.exe";
    // A copy left by a failed attempt goes first: MinGW's copy_file refuses to overwrite a file
    // ("File exists") even when told to.
    fs::remove(yeni, kod);
    fs::copy_file(*o.calisan, yeni, fs::copy_options::overwrite_existing, kod);
    if (kod) return yerlestirilemedi(kod);

    // A running program file can be moved but not overwritten, so the installed one steps aside
    // first; the next start of the installed copy deletes it.
    const fs::path eski = o.yerel / ("eski-" + std::to_string(o.surec_kimligi) + ".exe");
    const bool kurulu_vardi = var_mi(o.kurulu);
    if (kurulu_vardi) {
      if (auto kenara = o.tasi(o.kurulu, eski); !kenara) return yerlestirilemedi(kenara.error());
    }
    if (auto yerine = o.tasi(yeni, o.kurulu); !yerine) {
      if (kurulu_vardi) (void)o.tasi(eski, o.kurulu);
      return yerlestirilemedi(yerine.error());
    }
  }
  launcher_kaydet(o, masaustu);
  return {};
}

void launcher_kaydet(const KurulumOrtami& o, bool masaustu) {
  std::vector<fs::path> klasorler;
  if (masaustu && o.masaustu) klasorler.push_back(*o.masaustu);
  if (o.baslat_menusu) klasorler.push_back(*o.baslat_menusu);
  const platform::Kisayol kisayol{.hedef = o.kurulu, .simge = o.kurulu, .simge_sirasi = 0};
  for (const fs::path& klasor : klasorler) {
    std::error_code kod;
    fs::create_directories(klasor, kod);
    (void)platform::kisayol_yaz(kisayol_yolu(klasor), kisayol);
  }
  if (!o.deneme) (void)platform::defter_yaz(kaldirma_anahtari, kaldirma_degerleri(o));
}

}  // namespace velto::setup
