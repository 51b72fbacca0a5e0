#pragma once

#include <optional>

#include "platform/ileti_kutusu.hpp"
#include "platform/tek_kopya.hpp"
#include "setup/webview2.hpp"
#include "setup/yerlestir.hpp"
#include "shell/baglam.hpp"
#include "shell/baslangic.hpp"

namespace velto {

// The start sequence's outside world for real: the registry, the installer and uninstaller, the
// WebView2 bootstrap, process starts, the single-instance lock (held as long as this object
// lives, so keep it for the life of the process) and the local folder. Message boxes go to
// `kutu`.
class SistemKancalari : public BaslangicKancalari {
 public:
  SistemKancalari(setup::KurulumOrtami kurulum, setup::WebView2Ortami webview,
                  platform::IletiKutusu& kutu);

  fs::path calisan_program() override;
  fs::path kurulu_program() override;
  std::optional<std::string> kayitli_surum() override;
  bool kaldirma_onayi() override;
  void kaldir() override;
  bool webview_hazirla() override;
  Bos launcher_yerlestir(bool masaustu) override;
  void launcher_kaydet(bool masaustu) override;
  bool program_baslat(const fs::path& program) override;
  bool baska_kopya_one_getirildi() override;
  void bekle(std::chrono::milliseconds sure) override;
  std::vector<fs::path> yerel_klasor_listesi() override;
  void dosya_sil(const fs::path& yol) override;
  bool masaustu_kisayolu_var_mi() override;

 private:
  setup::KurulumOrtami kurulum_;
  setup::WebView2Ortami webview_;
  platform::IletiKutusu& kutu_;
  std::optional<platform::TekKopyaKilidi> kilit_;
};

// The launcher's process entry: the start sequence over the real outside world of `baglam` with
// the system's message boxes, ending in `pencereyi_ac`. `argumanlar` is the whole command line,
// program path included. Gives the process's exit code.
int launcher_baslat(const Baglam& baglam, std::vector<std::string> argumanlar,
                    const PencereAcici& pencereyi_ac);

}  // namespace velto
