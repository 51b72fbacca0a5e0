// VeltoMC Launcher: the program with the window. The start sequence decides the mode
// (uninstall, hand-over, installer page, launcher) and opens the window when one is wanted.

#include <string>
#include <vector>

#include "host/pencereyi_ac.hpp"
#include "shell/baslangic_kancalari.hpp"
#include "shell/ortam.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> argumanlar(argv, argv + argc);
  return velto::launcher_baslat(std::move(argumanlar), [](bool kurulum_sayfasi) -> velto::Sonuc<int> {
    velto::PencereSecenekleri s;
    s.kurulum_sayfasi = kurulum_sayfasi;
    s.deneme = velto::deneme_mi();
    s.veri_dizini = velto::veri_dizini();
    s.yerel_dizin = velto::yerel_dizin();
    if (auto iz = velto::ortam_degiskeni("VELTO_PENCERE_IZI"); iz && !iz->empty()) s.iz_dosyasi = *iz;
    return velto::pencereyi_ac(s);
  });
}
