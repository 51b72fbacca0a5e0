// kozmetik-uret KLASOR: makes the two cosmetics data files that the launcher installs for the game
// client, "kozmetik.json" and "esyalar.bin", and "kozmetik_verisi.cpp", which builds them into the
// launcher. Runs at build time; the output depends on nothing but this file, so every build
// carries the same bytes.
//
// kozmetik.json: {"dokular": {"t0": {"png", "filtre"}, ...}, "esyalar": [the four capes and the
// forty wings drawn from recipes: {id, ad, tur, parcalar, kucuk, kadraj}]}.
// esyalar.bin: "VLT1", a 32-bit little-endian length N, N bytes of a zlib stream holding the JSON
// header (surum 1, the shader records in WGSL, the player model, the 70 baked items with the
// places of their data), then the data blocks: zlib-compressed geometry and PNG pictures.

#include <zlib.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// One catalogue entry. The id also seeds what is drawn for the item, through ozet, so changing it
// changes the item's colours and, for baked items, its geometry and shader; changing ad alters
// only the shown text. An id that a player can wear must satisfy kimlik_gecerli_mi in
// kozmetik.cpp, that is lower-case ASCII letters and "-", at most 40 bytes, or the choice could
// not be saved.
struct Oge {
  const char* id;
  const char* ad;
};

// Wings: the first nine are drawn by scripts of their own (baked into esyalar.bin), the rest from
// recipes (kozmetik.json).
constexpr Oge kanatlar[] = {
    {"k-zumrut", "Zümrüdüanka Kanatları"},
    {"k-peribahcesi", "Peri Bahçesi Kanatları"},
    {"k-dantel", "Gotik Dantel Kanatları"},
    {"k-opal", "Opal Şafak Kanatları"},
    {"k-ronin", "Ronin Kanatları"},
    {"k-firtina", "Fırtına Ejderi Kanatları"},
    {"k-tutulma", "Kızıl Tutulma Kanatları"},
    {"k-karadelik", "Kara Delik Kanatları"},
    {"k-cark", "Bronz Çark Kanatları"},
    {"k-kutup", "Kutup Işığı Kanatları"},
    {"k-koi", "Koi Göleti Kanatları"},
    {"k-orman", "Orman Ruhu Kanatları"},
    {"k-hukumdar", "Yıldız Hükümdarı Kanatları"},
    {"k-simsek", "Şimşek Kanatları"},
    {"k-iskelet", "Hayalet İskelet Kanatları"},
    {"k-lav", "Lav Kanatları"},
    {"k-kilic", "Kılıç Kanatları"},
    {"k-ender", "Ender Ejderhası Kanatları"},
    {"k-mecha", "Mecha Jet Kanatları"},
    {"k-ikiruh", "Melek & Şeytan Kanatları"},
    {"k-neon", "Neon Siber Kanatlar"},
    {"k-yusufcuk", "Mekanik Yusufçuk Kanatları"},
    {"k-yelpaze", "Japon Yelpazesi Kanatları"},
    {"k-misir", "Mısır Kraliçesi Kanatları"},
    {"k-katedral", "Katedral Kanatları"},
    {"k-orumcek", "Örümcek Ağı Kanatları"},
    {"k-gotik", "Gotik Kanatlar"},
    {"k-ejderha", "Minik Ejderha Kanatları"},
    {"k-ejderha-sade", "Ejderha Kanatları"},
    {"k-anka", "Anka Kuşu Kanatları"},
    {"k-buz", "Kar Tanesi Kanatları"},
    {"k-tavus", "Tavus Kuşu Kanatları"},
    {"k-ask", "Aşk Kanatları"},
    {"k-velto", "Velto Çiçeği Kanatları"},
    {"k-gece", "Gece Gülü Kanatları"},
    {"k-gun", "Gün Batımı Kanatları"},
    {"k-cilek", "Çilek Şekeri Kanatları"},
    {"k-deniz", "Denizkızı Kanatları"},
    {"k-prenses", "Prenses Kanatları"},
    {"k-gokkusagi", "Gökkuşağı Kanatları"},
    {"k-sakura", "Sakura Kanatları"},
    {"k-sakura-klasik", "Klasik Sakura Kanatları"},
    {"k-peri", "Peri Kanatları"},
    {"k-melek", "Melek Kanatları"},
    {"k-ay", "Ay Işığı Kanatları"},
    {"k-kristal", "Kristal Kanatlar"},
    {"k-yaprak", "Yaprak Kanatlar"},
    {"k-yildiz", "Yıldız Kanatlar"},
    {"k-canta", "Velto Çantası"},
};
// Splits kanatlar by position: indices 0 to 8 go to esyalar_bin and 9 to 48 to kozmetik_json. The
// table's order is therefore data, and inserting an entry among the first nine pushes another one
// into the other file.
constexpr std::size_t sahne_kanadi_sayisi = 9;

// Each cape has a single part and they are added before the wings, so they own the textures t0 to
// t3.
constexpr Oge pelerinler[] = {
    {"p-sakura", "Sakura Rüyası"},
    {"p-velto", "Velto Pelerini"},
    {"p-gece", "Gece Pelerini"},
    {"p-kar", "Kar Pelerini"},
};

// Hats, shoulder items and emotes exist only in esyalar.bin: 9 + 12 + 40, with the 9 baked wings,
// make its 70 items.
constexpr Oge sapkalar[] = {
    {"s-ejder", "Ejderha Miğferi"},
    {"s-buyucu", "Büyücü Şapkası"},
    {"s-cicek", "Çiçek Tacı"},
    {"s-kabuto", "Samuray Kabutosu"},
    {"s-kulaklik", "Neon Kedi Kulaklık"},
    {"s-buz", "Buz Kraliçesi Tacı"},
    {"s-kral", "Kral Tacı"},
    {"s-korsan", "Korsan Kaptanı"},
    {"s-yilbasi", "Yılbaşı Şapkası"},
};

constexpr Oge omuzlar[] = {
    {"o-ejder", "Yavru Ejderha"},      {"o-tilki", "Tilki Yavrusu"},
    {"o-baykus", "Kar Baykuşu"},       {"o-kedi", "Van Kedisi"},
    {"o-panda", "Panda Yavrusu"},      {"o-aksolotl", "Aksolotl"},
    {"o-bukalemun", "Bukalemun"},      {"o-anka", "Anka Yavrusu"},
    {"o-yarasa", "Yavru Yarasa"},      {"o-kangal", "Kangal Yavrusu"},
    {"o-penguen", "Yılbaşı Pengueni"}, {"o-tekboynuz", "Tek Boynuz"},
};

constexpr Oge emoteler[] = {
    {"m-dans", "Dans"},
    {"m-halay", "Halay"},
    {"m-zeybek", "Zeybek"},
    {"m-horon", "Horon"},
    {"m-kolbasti", "Kolbastı"},
    {"m-kasik", "Kaşık Oyunu"},
    {"m-savur", "Kol Savurma"},
    {"m-robot", "Robot"},
    {"m-ayyuruyusu", "Ay Yürüyüşü"},
    {"m-disko", "Disko"},
    {"m-breyk", "Breakdans"},
    {"m-dab", "Dab"},
    {"m-salla", "El Salla"},
    {"m-selam", "Selam Dur"},
    {"m-reverans", "Reverans"},
    {"m-alkis", "Alkış"},
    {"m-kahkaha", "Kahkaha"},
    {"m-agla", "Ağla"},
    {"m-omuzsilk", "Omuz Silk"},
    {"m-eyvah", "Eyvah"},
    {"m-dusun", "Düşün"},
    {"m-kizgin", "Kızgın"},
    {"m-opucuk", "Öpücük"},
    {"m-kalp", "Kalp"},
    {"m-zipla", "Zıpla"},
    {"m-takla", "Takla"},
    {"m-sinav", "Şınav"},
    {"m-otur", "Otur"},
    {"m-meditasyon", "Meditasyon"},
    {"m-dovus", "Dövüşçü"},
    {"m-kahraman", "Süper Kahraman"},
    {"m-kutlama", "Kutlama"},
    {"m-gitar", "Gitar"},
    {"m-velto", "Velto Sektir"},
    {"m-cay", "Çay İç"},
    {"m-davul", "Davul"},
    {"m-kilic", "Kılıç Gösterisi"},
    {"m-kartopu", "Kar Topu"},
    {"m-selfie", "Özçekim"},
    {"m-uyku", "Uyku"},
};

// Items choose a shader by their hash modulo this count, giving 0 to 30. Changing the count
// assigns items to other shaders.
constexpr std::size_t golgelendirici_sayisi = 31;

// ---- Deterministic colours -------------------------------------------------------------------

std::uint32_t ozet(std::string_view metin) {  // FNV-1a
  std::uint32_t h = 2166136261u;
  // The multiplication is meant to wrap modulo 2^32, which unsigned arithmetic guarantees. Reading
  // the bytes as unsigned char keeps those from 0x80 up from being sign-extended into the upper
  // bits of h.
  for (unsigned char c : metin) h = (h ^ c) * 16777619u;
  return h;
}

struct Renk {
  std::uint8_t r, g, b;
};

Renk renk(std::uint32_t tohum, int kayma) {
  // The seed picks a hue angle in degrees, and kayma turns it further. The sum is unsigned, so
  // kayma must not pull it below zero.
  const double a = (tohum % 360 + kayma) * 3.14159265358979 / 180.0;
  // The three channels are sines a third of a turn apart, 2.094 and 4.189 being about 2π/3 and
  // 4π/3. Values stay between 18 and 238, so they fit a byte. Seed 0 with kayma 0 gives 128, 223
  // and 32.
  auto kanal = [&](double faz) { return static_cast<std::uint8_t>(128 + 110 * std::sin(a + faz)); };
  return {kanal(0), kanal(2.094), kanal(4.189)};
}

// ---- PNG -------------------------------------------------------------------------------------

void be32(std::string& s, std::uint32_t v) {
  // Highest byte first, as PNG wants it: 258 becomes 00 00 01 02. le32 below writes the same
  // number as 02 01 00 00 for the package.
  for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

void le32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

std::string sikistir(std::string_view veri) {
  // boy goes in as the room available and comes back as the bytes used, which is why the string is
  // sized to the bound first and trimmed afterwards.
  uLongf boy = compressBound(static_cast<uLong>(veri.size()));
  std::string cikti(boy, '\0');
  if (compress2(reinterpret_cast<Bytef*>(cikti.data()), &boy,
                reinterpret_cast<const Bytef*>(veri.data()), static_cast<uLong>(veri.size()),
                9) != Z_OK) {
    std::cerr << "kozmetik-uret: zlib failed\n";
    std::exit(1);
  }
  cikti.resize(boy);
  return cikti;
}

void parca_ekle(std::string& png, const char* tur, std::string_view veri) {
  // A PNG chunk's length counts the data alone, while its checksum covers the type and the data;
  // govde joins the two for that. IEND has length 0 and still carries a checksum.
  be32(png, static_cast<std::uint32_t>(veri.size()));
  std::string govde = std::string(tur) + std::string(veri);
  png += govde;
  be32(png, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(govde.data()),
                                             static_cast<uInt>(govde.size()))));
}

// An RGBA picture: a diagonal blend of two colours of `tohum`, transparent outside an ellipse when
// `oval` (a wing's feather, a thumbnail's item).
std::string png_yap(std::uint32_t genislik, std::uint32_t yukseklik, std::uint32_t tohum,
                    bool oval) {
  std::string satirlar;
  // The blend runs between two hues of one seed, 140 degrees apart.
  const Renk a = renk(tohum, 0), b = renk(tohum, 140);
  for (std::uint32_t y = 0; y < yukseklik; ++y) {
    // PNG expects this byte ahead of each row, so a row takes 1 + 4 * genislik bytes: a 16 by 16
    // picture has 16 * 65 = 1040 before compression.
    satirlar.push_back('\0');  // filter: none
    for (std::uint32_t x = 0; x < genislik; ++x) {
      const double t = (x + y) / double(genislik + yukseklik);
      // Pixel centres are mapped to -0.5 to 0.5 on both axes, so a radius of 0.5, squared 0.25,
      // gives an ellipse touching the edges of any picture shape. In a 40 by 30 picture the first
      // pixel has dx -0.4875 and dy about -0.483, whose squares sum to about 0.47, so it is
      // transparent.
      const double dx = (x + 0.5) / genislik - 0.5, dy = (y + 0.5) / yukseklik - 0.5;
      const bool ici = !oval || dx * dx + dy * dy <= 0.25;
      satirlar.push_back(static_cast<char>(a.r + (b.r - a.r) * t));
      satirlar.push_back(static_cast<char>(a.g + (b.g - a.g) * t));
      satirlar.push_back(static_cast<char>(a.b + (b.b - a.b) * t));
      // Outside the ellipse only the alpha changes; the colour bytes are still written, so each
      // pixel keeps its four bytes.
      satirlar.push_back(static_cast<char>(ici ? 255 : 0));
    }
  }
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string ihdr;
  be32(ihdr, genislik);
  be32(ihdr, yukseklik);
  // The explicit length is needed because the text contains zero bytes; without it the string
  // would end after the first two.
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
  // The format requires IHDR first and IEND last. The whole picture goes into one IDAT chunk.
  parca_ekle(png, "IHDR", ihdr);
  parca_ekle(png, "IDAT", sikistir(satirlar));
  parca_ekle(png, "IEND", "");
  return png;
}

std::string base64(std::string_view veri) {
  static constexpr char abece[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string cikti;
  std::size_t i = 0;
  // Written as i + 2 < size, since size - 2 would wrap round for inputs shorter than two bytes.
  for (; i + 2 < veri.size(); i += 3) {
    const std::uint32_t v = (std::uint8_t(veri[i]) << 16) | (std::uint8_t(veri[i + 1]) << 8) |
                            std::uint8_t(veri[i + 2]);
    // Three bytes make 24 bits, taken as four groups of six from the top: "Man" becomes "TWFu".
    for (int k = 18; k >= 0; k -= 6) cikti.push_back(abece[(v >> k) & 63]);
  }
  // One or two bytes may be left over, and "=" pads the output to four characters: "M" gives
  // "TQ==" and "Ma" gives "TWE=". A length divisible by three takes neither branch.
  if (i + 1 == veri.size()) {
    const std::uint32_t v = std::uint8_t(veri[i]) << 16;
    cikti += {abece[(v >> 18) & 63], abece[(v >> 12) & 63], '=', '='};
  } else if (i + 2 == veri.size()) {
    const std::uint32_t v = (std::uint8_t(veri[i]) << 16) | (std::uint8_t(veri[i + 1]) << 8);
    cikti += {abece[(v >> 18) & 63], abece[(v >> 12) & 63], abece[(v >> 6) & 63], '='};
  }
  return cikti;
}

// ---- kozmetik.json ---------------------------------------------------------------------------

// The recipe kind that draws a wing, by its look.
std::vector<std::string> tarif_turleri(std::string_view id) {
  // Each name returned becomes one part with a texture of its own, and the first is treated
  // specially by the filter choice in kozmetik_json, so the order counts. An id not listed here
  // gets the last line's pair.
  if (id == "k-kutup") return {"kutup"};
  if (id == "k-sakura" || id == "k-sakura-klasik") return {"sakura", "sus"};
  if (id == "k-canta") return {"kutular"};
  if (id == "k-mecha" || id == "k-yusufcuk" || id == "k-neon") return {"kutukanat"};
  if (id == "k-melek" || id == "k-hukumdar" || id == "k-ikiruh") return {"kanat", "cember"};
  return {"kanat", "sus"};
}

std::string kozmetik_json() {
  Json dokular = Json::object();
  Json esyalar = Json::array();
  std::size_t doku_sayisi = 0;
  // Adds a texture and returns the name by which a part refers to it. The counter is shared by all
  // items, so names never repeat: after the capes' t0 to t3, k-kutup takes t4 and k-koi t5 and t6.
  auto doku_ekle = [&](std::uint32_t tohum, std::uint32_t boy, const char* filtre) {
    const std::string ad = "t" + std::to_string(doku_sayisi++);
    dokular[ad] = {{"png", base64(png_yap(boy, boy, tohum, false))}, {"filtre", filtre}};
    return ad;
  };
  auto oge_ekle = [&](const Oge& oge, const char* tur, std::vector<std::string> tarifler) {
    const std::uint32_t tohum = ozet(oge.id);
    Json parcalar = Json::array();
    for (std::size_t i = 0; i < tarifler.size(); ++i) {
      // The first part is always "pixel"; later ones take "mip" for an odd seed and "smooth" for
      // an even one.
      const char* filtre = i == 0 ? "pixel" : (tohum % 2 ? "mip" : "smooth");
      // Adding 97 per part shifts the hue, so the parts of one item do not share their colours.
      Json parca = {{"tur", tarifler[i]}, {"doku", doku_ekle(tohum + 97 * i, 16, filtre)}};
      // tohum % 9 is 0 to 8, so the value written lies between 10 and 18.
      if (tarifler[i] == "kanat" || tarifler[i] == "kutukanat")
        parca["aciklik"] = 10 + static_cast<int>(tohum % 9);
      if (tarifler[i] == "cember") parca["yaricap"] = 3;
      parcalar.push_back(std::move(parca));
    }
    // The thumbnail uses the item's unshifted seed and the oval cut-out. In kadraj, tur is
    // compared through string_view so that the text counts and not the pointer: capes get 30 by
    // 20, wings 36 by 20.
    esyalar.push_back({{"id", oge.id},
                       {"ad", oge.ad},
                       {"tur", tur},
                       {"parcalar", std::move(parcalar)},
                       {"kucuk", base64(png_yap(40, 30, tohum, true))},
                       {"kadraj", {tur == std::string_view("pelerin") ? 30.0 : 36.0, 20.0}}});
  };
  for (const Oge& p : pelerinler) oge_ekle(p, "pelerin", {"pelerin"});
  for (std::size_t i = sahne_kanadi_sayisi; i < std::size(kanatlar); ++i) {
    oge_ekle(kanatlar[i], "sirt", tarif_turleri(kanatlar[i].id));
  }
  Json belge = Json::object();
  belge["dokular"] = std::move(dokular);
  belge["esyalar"] = std::move(esyalar);
  return belge.dump();
}

// ---- esyalar.bin -----------------------------------------------------------------------------

std::string wgsl(std::size_t sira) {
  // sira * 37 % 100 gives each shader its own red value, since 37 shares no factor with 100 and
  // there are fewer than 100 shaders. For sira 1 it is 0.37; to_string writes "0.370000" and
  // substr keeps "0.37".
  return "// velto golgelendirici " + std::to_string(sira) +
         "\n@group(0) @binding(0) var<uniform> mvp: mat4x4<f32>;\n"
         "@vertex fn vs(@location(0) p: vec3<f32>) -> @builtin(position) vec4<f32> {\n"
         "  return mvp * vec4<f32>(p, 1.0);\n}\n"
         "@fragment fn fs() -> @location(0) vec4<f32> {\n  return vec4<f32>(" +
         std::to_string((sira * 37 % 100) / 100.0).substr(0, 4) + ", 0.5, 0.8, 1.0);\n}\n";
}

// A box of `parca` pieces stacked upwards, as little-endian float32 x, y, z triples of its
// triangles' corners.
std::string geometri(std::uint32_t tohum, int parca) {
  std::string baytlar;
  auto nokta = [&](float x, float y, float z) {
    for (float v : {x, y, z}) {
      // Copying the bits with memcpy avoids reading a float through an integer pointer, and le32
      // then fixes the byte order whatever machine runs the build.
      std::uint32_t bitler;
      static_assert(sizeof bitler == sizeof v);
      std::memcpy(&bitler, &v, sizeof v);
      le32(baytlar, bitler);
    }
  };
  // Half the width of the box, from 2 to 6 by the seed.
  const float en = 2.0f + static_cast<float>(tohum % 5);
  for (int p = 0; p < parca; ++p) {
    // Piece p covers the heights 2p to 2p + 2, so pieces meet without a gap, and four of them
    // reach from 0 to 8.
    const float y0 = 2.0f * p, y1 = y0 + 2.0f;
    // Front and back faces, two triangles each.
    for (float z : {-1.0f, 1.0f}) {
      // Each corner repeats its full position, as there is no index list. A piece takes 2 faces *
      // 2 triangles * 3 corners * 12 bytes = 144 bytes, so a baked wing of four pieces has 576
      // before compression.
      nokta(-en, y0, z), nokta(en, y0, z), nokta(en, y1, z);
      nokta(-en, y0, z), nokta(en, y1, z), nokta(-en, y1, z);
    }
  }
  return baytlar;
}

// Builds the data blocks and the header side by side, because the header must name where each
// block lies. Positions count from the start of the data and not of the file, so they do not
// depend on the header's compressed length. A reader adds 8 + N: with N = 1000, a block at konum
// 50 starts at byte 1058.
std::string esyalar_bin() {
  std::string veri;  // the data blocks, in the order the header names them
  auto blok = [&](std::string icerik) {
    // The place has to be taken before the append, while the size of veri is still the block's
    // start.
    Json yer = {{"konum", veri.size()}, {"boy", icerik.size()}};
    veri += icerik;
    return yer;
  };

  Json golgelendiriciler = Json::array();
  for (std::size_t i = 0; i < golgelendirici_sayisi; ++i) {
    golgelendiriciler.push_back({{"ad", "g" + std::to_string(i)}, {"wgsl", wgsl(i)}});
  }
  // A braced list is evaluated left to right, so the player's geometry is the first block at konum
  // 0 and its picture follows.
  Json oyuncu = {{"ad", "oyuncu"},
                 {"geometri", blok(sikistir(geometri(ozet("oyuncu"), 6)))},
                 {"doku", blok(png_yap(64, 64, ozet("oyuncu"), false))}};

  Json ogeler = Json::array();
  auto oge_ekle = [&](const Oge& oge, const char* tur, int parca) {
    const std::uint32_t tohum = ozet(oge.id);
    // Here too the braces fix the order: an item's geometry lands in veri directly ahead of its
    // picture. Both are drawn from the same hash that picks the shader.
    ogeler.push_back({{"id", oge.id},
                      {"ad", oge.ad},
                      {"tur", tur},
                      {"golgelendirici", tohum % golgelendirici_sayisi},
                      {"geometri", blok(sikistir(geometri(tohum, parca)))},
                      {"resim", blok(png_yap(32, 32, tohum, true))}});
  };
  // The last argument is the number of stacked pieces: baked wings stand 8 units high, hats and
  // shoulder items 4, emotes 2.
  for (std::size_t i = 0; i < sahne_kanadi_sayisi; ++i) oge_ekle(kanatlar[i], "sirt", 4);
  for (const Oge& s : sapkalar) oge_ekle(s, "sapka", 2);
  for (const Oge& o : omuzlar) oge_ekle(o, "omuz", 2);
  for (const Oge& m : emoteler) oge_ekle(m, "emote", 1);

  Json baslik = Json::object();
  baslik["surum"] = 1;
  baslik["golgelendiriciler"] = std::move(golgelendiriciler);
  baslik["oyuncu"] = std::move(oyuncu);
  baslik["esyalar"] = std::move(ogeler);
  // The header can be compressed only now, after the last blok call has settled the positions in
  // it.
  const std::string sikisik = sikistir(baslik.dump());

  std::string paket = "VLT1";
  // N is the length of the compressed header, not of its JSON text.
  le32(paket, static_cast<std::uint32_t>(sikisik.size()));
  // veri is appended as it is, since its blocks are already compressed one by one; that lets a
  // single item be unpacked without the others.
  return paket + sikisik + veri;
}

// ---- Output ----------------------------------------------------------------------------------

void dizi_yaz(std::ostream& cikti, const char* ad, std::string_view veri) {
  cikti << "alignas(8) const unsigned char " << ad << "[] = {";
  for (std::size_t i = 0; i < veri.size(); ++i) {
    if (i % 24 == 0) cikti << "\n ";
    // The inner cast keeps bytes from 0x80 up positive, and the outer one makes the stream print a
    // number and not a character: 0x89 comes out as 137.
    cikti << ' ' << static_cast<unsigned>(static_cast<unsigned char>(veri[i])) << ',';
  }
  // The closing 0 follows the last comma and keeps the array from being empty when veri is. It is
  // not part of the data, and the lengths written by main leave it out.
  cikti << "\n  0};\n";
}

bool dosya_yaz(const std::filesystem::path& yol, std::string_view icerik) {
  // Binary mode keeps line-end bytes in the package from being translated on systems that do so.
  std::ofstream cikti(yol, std::ios::binary | std::ios::trunc);
  cikti.write(icerik.data(), static_cast<std::streamsize>(icerik.size()));
  return static_cast<bool>(cikti);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kozmetik-uret FOLDER\n";
    // Exit status 2 stands for wrong usage; a failed write below ends with 1.
    return 2;
  }
  const std::filesystem::path klasor = argv[1];
  std::filesystem::create_directories(klasor);
  const std::string json = kozmetik_json();
  const std::string bin = esyalar_bin();

  std::ostringstream kaynak;
  kaynak
      << "// Made by kozmetik-uret at build time: the cosmetics data files for the game client.\n"
         "#include \"social/kozmetik.hpp\"\n\nnamespace velto::sosyal {\n\nnamespace {\n\n";
  dizi_yaz(kaynak, "kozmetik_json_baytlari", json);
  dizi_yaz(kaynak, "esyalar_bin_baytlari", bin);
  // Defines the function that kozmetik.hpp declares. The lengths are written as numbers because
  // esyalar.bin contains zero bytes, so its end could not be found by searching for one. The
  // arrays have static storage, so the views stay valid while the launcher runs.
  kaynak << "\n}  // namespace\n\nKozmetikVerisi yerlesik_kozmetik_verisi() {\n"
            "  return {std::string_view(reinterpret_cast<const char*>(kozmetik_json_baytlari), "
         << json.size()
         << "),\n          std::string_view(reinterpret_cast<const char*>(esyalar_bin_baytlari), "
         << bin.size() << ")};\n}\n\n}  // namespace velto::sosyal\n";

  // The files are written in this order and the first failure stops the rest, so the generated
  // source is not attempted unless both data files were accepted.
  if (!dosya_yaz(klasor / "kozmetik.json", json) || !dosya_yaz(klasor / "esyalar.bin", bin) ||
      !dosya_yaz(klasor / "kozmetik_verisi.cpp", kaynak.str())) {
    std::cerr << "kozmetik-uret: cannot write into " << klasor << "\n";
    return 1;
  }
  return 0;
}
