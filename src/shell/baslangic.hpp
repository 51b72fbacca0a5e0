#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/dosya.hpp"
#include "base/surum.hpp"
#include "core/sonuc.hpp"

namespace velto {

namespace fs = std::filesystem;

// A copy that runs from a build-output folder (a path component named exactly "target") never
// installs itself and never takes the single-instance lock.
bool gelistirici_kopyasi_mi(const fs::path& calisan);

enum class Gecis { burada_calis, kurulum_sayfasi, devret };

// Everything the start sequence does to the outside world. The real implementation talks to the
// platform layer and the installer; tests give a recording fake.
class BaslangicKancalari {
 public:
  virtual ~BaslangicKancalari() = default;

  virtual fs::path calisan_program() = 0;
  virtual fs::path kurulu_program() = 0;
  virtual std::optional<std::string> kayitli_surum() = 0;    // DisplayVersion of the uninstall key
  virtual bool kaldirma_onayi() = 0;                         // the Yes/No question box
  virtual void kaldir() = 0;                                 // uninstall
  virtual bool webview_hazirla() = 0;                        // false: end the process
  virtual Bos launcher_yerlestir(bool masaustu) = 0;         // put this file in place
  virtual void launcher_kaydet(bool masaustu) = 0;           // shortcuts and uninstall entry
  virtual bool program_baslat(const fs::path& program) = 0;  // no arguments, no wait
  // Takes the single-instance lock; true when another instance held it and its window was
  // brought to the front, so this process must end.
  virtual bool baska_kopya_one_getirildi() = 0;
  virtual void bekle(std::chrono::milliseconds sure) = 0;
  virtual std::vector<fs::path> yerel_klasor_listesi() = 0;
  virtual void dosya_sil(const fs::path& yol) = 0;
  virtual bool masaustu_kisayolu_var_mi() = 0;
};

Gecis kurulu_kopyaya_gec(BaslangicKancalari& k);

// True for "eski-*.exe": the program files that a self-update moved aside.
bool eski_program_mi(std::string_view dosya_adi);

// Deletes moved-aside program files and re-registers when the stored version is not ours.
void kurulu_kopyayi_duzenle(BaslangicKancalari& k);

// What the process does after the start sequence.
struct BaslangicKarari {
  bool pencere_ac = false;       // false: end the process with `cikis_kodu`
  bool kurulum_sayfasi = false;  // the window shows the installer page
  int cikis_kodu = 0;
};

struct BaslangicGirdisi {
  std::vector<std::string> argumanlar;  // the whole command line, program path included
  bool deneme = false;                  // VELTO_DENEME present
  bool kurulum_istendi = false;         // VELTO_KURULUM present
};

BaslangicKarari baslangic_sirasi(const BaslangicGirdisi& girdi, BaslangicKancalari& k);

// The command line and the two switches of this process's environment.
BaslangicGirdisi baslangic_girdisi(std::vector<std::string> argumanlar);

// Builds and runs the application with the window "main" showing the installer page or the
// launcher; gives the exit code that the application's end asked for, or an error when the
// application could not start (for example the window could not be created).
using PencereAcici = std::function<Sonuc<int>(bool kurulum_sayfasi)>;

// The whole start: the sequence above, then the window when it asks for one. A window that
// cannot be opened is reported on the standard error stream as "VeltoMC Launcher açılamadı: "
// and the error, with exit code 1.
int baslat(const BaslangicGirdisi& girdi, BaslangicKancalari& k, const PencereAcici& pencereyi_ac);

}  // namespace velto
