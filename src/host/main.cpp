// VeltoMC Launcher: the program with the window. The start sequence decides the mode
// (uninstall, hand-over, installer page, launcher) and opens the window when one is wanted.

#include <string>
#include <vector>

#include "host/pencereyi_ac.hpp"
#include "shell/baglam.hpp"
#include "shell/baslangic_kancalari.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> argumanlar(argv, argv + argc);
  velto::Baglam baglam = velto::surecin_baglami();
  return velto::launcher_baslat(
      baglam, std::move(argumanlar), [&baglam](bool kurulum_sayfasi) -> velto::Sonuc<int> {
        velto::PencereSecenekleri s;
        s.kurulum_sayfasi = kurulum_sayfasi;
        if (auto iz = baglam.ortam.yol("VELTO_PENCERE_IZI"); iz && !iz->empty()) s.iz_dosyasi = *iz;
        return velto::pencereyi_ac(s, baglam);
      });
}
