// VeltoMC Launcher: the program with the window.

#include <optional>
#include <string>

#include "host/pencereyi_ac.hpp"
#include "shell/ortam.hpp"

int main() {
  velto::PencereSecenekleri s;
  s.deneme = velto::deneme_mi();
  s.kurulum_sayfasi = s.deneme && velto::ortam_degiskeni("VELTO_KURULUM").has_value();
  s.veri_dizini = velto::veri_dizini();
  s.yerel_dizin = velto::yerel_dizin();
  if (auto iz = velto::ortam_degiskeni("VELTO_PENCERE_IZI"); iz && !iz->empty()) s.iz_dosyasi = *iz;
  return velto::pencereyi_ac(s);
}
