/*
 * Makes the window decisions that need no toolkit: the settings of the installer or launcher
 * window, and the test that maps a point to a resize edge.
 */
#include "host/pencere.hpp"

#include "shell/sabitler.hpp"

namespace velto {

PencereAyarlari pencere_ayarlari(bool kurulum_sayfasi, bool deneme) {
  PencereAyarlari a;
  if (kurulum_sayfasi) {
    a.sayfa = "kurulum.html";
    a.baslik = kurulum_penceresi_basligi;
    a.genislik = 960;
    a.yukseklik = 600;
  } else {
    a.sayfa = "index.html";
    a.baslik = urun_adi;
    a.genislik = 1360;
    a.yukseklik = 799;
    a.en_az_genislik = 960;
    a.en_az_yukseklik = 564;
    a.boyutlanabilir = true;
    a.buyutulebilir = true;
  }
  a.cerceveli = false;
  a.ortala = !deneme;
  a.gorunur = !deneme;
  return a;
}

Kenar kenar_bul(double x, double y, int genislik, int yukseklik, int kalinlik) {
  const bool bati = x < kalinlik;
  const bool dogu = x >= genislik - kalinlik;
  const bool kuzey = y < kalinlik;
  const bool guney = y >= yukseklik - kalinlik;
  // Corners come first, since a corner point also satisfies both edge tests. At 1360 by 799 with a
  // band of 6, (3, 2) gives kuzeybati, (1354, 400) dogu and (1353, 400) yok.
  if (kuzey && bati) return Kenar::kuzeybati;
  if (kuzey && dogu) return Kenar::kuzeydogu;
  if (guney && bati) return Kenar::guneybati;
  if (guney && dogu) return Kenar::guneydogu;
  if (kuzey) return Kenar::kuzey;
  if (guney) return Kenar::guney;
  if (bati) return Kenar::bati;
  if (dogu) return Kenar::dogu;
  return Kenar::yok;
}

}  // namespace velto
