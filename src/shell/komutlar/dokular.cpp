/*
 * Answers a texture request with an object from texture name to picture address, or with null when
 * the lookup finds no set.
 */
#include "shell/komutlar/dokular.hpp"

#include "install/dokular.hpp"
#include "install/mojang.hpp"
#include "shell/ortam.hpp"

namespace velto {

Cevap dokular_komutu(const Argumanlar& argumanlar, Uygulama&) {
  auto bulunan =
      dokular(yerel_dizin(), mojang_kaynaklari().minecraft, argumanlar.metin_listesi("liste"));
  if (!bulunan) return Json(nullptr);
  Json harita = Json::object();
  for (Doku& d : *bulunan) harita[d.ad] = std::move(d.adres);
  return harita;
}

}  // namespace velto
