/*
 * Checks digests and Ed25519 signatures against known answers. One table of digests serves both
 * whole strings and pieces fed to Ozet, and files are compared with the digest of the same content
 * in memory. For signatures, hexadecimal vectors are turned into bytes by h and verified, then
 * altered to see them refused. The deneme helpers supply temporary files, key pairs and signing.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/dosya.hpp"
#include "base/hex.hpp"
#include "base/imza.hpp"
#include "base/ozet.hpp"
#include "support/sistem_metinleri.hpp"
#include "taklitler/ed25519.hpp"
#include "taklitler/gecici_klasor.hpp"

namespace velto {
namespace {

struct BilinenOzet {
  std::string girdi;
  std::string sha1;
  std::string sha256;
};

const std::vector<BilinenOzet>& bilinen_ozetler() {
  // Built once, on the first call, and shared by reference, so the million-byte input is not
  // rebuilt for each test. The 56-byte text leaves no room in its 64-byte block for the padding
  // and length, which forces a second block.
  static const std::vector<BilinenOzet> tablo = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
       "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d",
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1'000'000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f",
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  return tablo;
}

TEST(Ozet, BilinenCevaplarTekSeferde) {
  for (const auto& [girdi, sha1, sha256] : bilinen_ozetler()) {
    SCOPED_TRACE(girdi.size());
    EXPECT_EQ(sha1_hex(girdi), sha1);
    EXPECT_EQ(sha256_hex(girdi), sha256);
  }
}

// A download hands the digest whatever piece sizes the network gives.
TEST(Ozet, TuhafParcaBoylariylaAkistaAyniSonuc) {
  // The sizes 63, 64 and 65 straddle the 64-byte block of both hashes, so a block is left short,
  // filled exactly and overrun.
  for (std::size_t parca : {1u, 7u, 63u, 64u, 65u, 4097u, 65536u, 65537u}) {
    for (const auto& [girdi, sha1, sha256] : bilinen_ozetler()) {
      if (parca == 1 && girdi.size() > 100'000) continue;  // a million calls prove nothing more
      SCOPED_TRACE(testing::Message() << "parca " << parca << ", girdi " << girdi.size());
      Ozet o1(OzetTuru::sha1);
      Ozet o256(OzetTuru::sha256);
      // For the empty input the loop never runs, so bitir must give the right digest without any
      // guncelle. The last piece is shortened by substr itself.
      for (std::size_t i = 0; i < girdi.size(); i += parca) {
        std::string_view dilim = std::string_view(girdi).substr(i, parca);
        o1.guncelle(dilim);
        o256.guncelle(dilim);
      }
      EXPECT_EQ(o1.bitir(), sha1);
      EXPECT_EQ(o256.bitir(), sha256);
    }
  }
}

TEST(Ozet, BitirdiktenSonraBastanBaslar) {
  Ozet ozet(OzetTuru::sha256);
  ozet.guncelle("xyz");
  // The digest of xyz is thrown away; only the reset that comes with it matters. Leftover state
  // would change the digest below.
  ozet.bitir();
  ozet.guncelle("abc");
  EXPECT_EQ(ozet.bitir(), sha256_hex("abc"));
}

TEST(Ozet, DosyaParcaSinirlariniAsan) {
  deneme::GeciciKlasor klasor;
  std::string icerik;
  // The odd length leaves a short last read for any even buffer size, and since 31 is odd the low
  // byte runs through all 256 values, NUL included.
  for (int i = 0; i < 200'003; ++i) icerik.push_back(static_cast<char>(i * 31));
  deneme::dosya_yaz(klasor / "buyuk.bin", icerik);
  deneme::dosya_yaz(klasor / "bos.bin", "");

  EXPECT_EQ(dosya_ozeti(OzetTuru::sha256, klasor / "buyuk.bin"), sha256_hex(icerik));
  EXPECT_EQ(dosya_ozeti(OzetTuru::sha1, klasor / "buyuk.bin"), sha1_hex(icerik));
  EXPECT_EQ(dosya_ozeti(OzetTuru::sha1, klasor / "bos.bin"),
            "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

// What a zip records for each entry, written as 8 hexadecimal digits, most significant first.
TEST(Ozet, Crc32BilinenCevaplarParcaParca) {
  const struct {
    std::string girdi;
    std::string crc32;
  } tablo[] = {
      {"", "00000000"},
      {"a", "e8b7be43"},
      {"abc", "352441c2"},
      {"123456789", "cbf43926"},
      {std::string(1'000'000, 'a'), "dc25bfbc"},
  };
  for (const auto& [girdi, crc32] : tablo) {
    SCOPED_TRACE(girdi.size());
    EXPECT_EQ(ozet_hex(OzetTuru::crc32, girdi), crc32);
    Ozet ozet(OzetTuru::crc32);
    for (std::size_t i = 0; i < girdi.size(); i += 4097) {
      ozet.guncelle(std::string_view(girdi).substr(i, 4097));
    }
    EXPECT_EQ(ozet.bitir(), crc32);
    // The object starts over, like the other kinds.
    ozet.guncelle("abc");
    EXPECT_EQ(ozet.bitir(), "352441c2");
  }
  // Leading zeros are kept: 0xabcd needs only four digits but must fill eight.
  EXPECT_EQ(crc32_hex(0x0000abcdu), "0000abcd");
  EXPECT_EQ(crc32_hex(0xffffffffu), "ffffffff");
}

TEST(Ozet, OlmayanDosyaYoluVeSistemMetniyleHata) {
  deneme::GeciciKlasor klasor;
  auto sonuc = dosya_ozeti(OzetTuru::sha256, klasor / "yok.bin");
  ASSERT_FALSE(sonuc.has_value());
  EXPECT_EQ(sonuc.error(), yol_metni(klasor / "yok.bin") + ": " + deneme::yok_metni());
}

// RFC 8032, section 7.1.
struct Rfc8032 {
  std::string tohum;
  std::string acik;
  std::string mesaj;
  std::string imza;
};

const std::vector<Rfc8032>& rfc8032() {
  static const std::vector<Rfc8032> tablo = {
      {"9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
       "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
       "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e06522490155"
       "5fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b"},
      {"4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
       "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
       "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da"
       "085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00"},
  };
  return tablo;
}

// Unwraps the result without a check, so it must be given well-formed hexadecimal, as the fixed
// vectors are.
std::string h(std::string_view metin) {
  return *hex_coz(metin);
}

TEST(Ed25519, Rfc8032VektorleriDogrulanir) {
  for (const auto& v : rfc8032()) {
    SCOPED_TRACE(v.acik);
    EXPECT_TRUE(ed25519_dogrula(h(v.acik), h(v.imza), h(v.mesaj)));
    // The test helpers sign exactly as the RFC does.
    auto cift = deneme::anahtar_cifti_tohumdan(h(v.tohum));
    EXPECT_EQ(hex_yaz(cift.acik), v.acik);
    // Ed25519 signing is deterministic, so the signature can be compared byte for byte.
    EXPECT_EQ(hex_yaz(deneme::imzala(cift, h(v.mesaj))), v.imza);
  }
}

// S + L: the same signature with a non-canonical scalar, which a strict verifier refuses.
std::string kanonik_olmayan(std::string imza) {
  static const unsigned char l[32] = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58,
                                      0xd6, 0x9c, 0xf7, 0xa2, 0xde, 0xf9, 0xde, 0x14,
                                      0,    0,    0,    0,    0,    0,    0,    0,
                                      0,    0,    0,    0,    0,    0,    0,    0x10};
  // The scalar S is the second half of the signature, least significant byte first, so the carry
  // moves up from byte 32. For the second vector, 08 + ed = f5 with no carry, then 5a + d3 = 12d
  // stores 2d and carries 1. The cast to unsigned char keeps a negative char from spoiling the
  // sum.
  unsigned elde = 0;
  for (int i = 0; i < 32; ++i) {
    unsigned toplam = static_cast<unsigned char>(imza[32 + i]) + l[i] + elde;
    imza[32 + i] = static_cast<char>(toplam & 0xff);
    elde = toplam >> 8;
  }
  return imza;
}

TEST(Ed25519, BozukGirdilerDogrulanmaz) {
  // The second vector is needed because its message is one byte long: the first has an empty
  // message, so its signature would rightly pass in the empty-message row.
  const Rfc8032& v = rfc8032()[1];
  const std::string acik = h(v.acik);
  const std::string imza = h(v.imza);
  const std::string mesaj = h(v.mesaj);
  std::string bozuk_imza = imza;
  bozuk_imza[5] ^= 1;

  struct Durum {
    const char* ad;
    std::string acik, imza, mesaj;
  };
  const std::vector<Durum> tablo = {
      {"degismis mesaj", acik, imza, "\x73"},
      {"bos mesaj", acik, imza, ""},
      {"bir biti degismis imza", acik, bozuk_imza, mesaj},
      {"kisa imza", acik, imza.substr(0, 63), mesaj},
      {"uzun imza", acik, imza + '\0', mesaj},
      {"bos imza", acik, "", mesaj},
      {"kisa anahtar", acik.substr(0, 31), imza, mesaj},
      {"baska anahtar", h(rfc8032()[0].acik), imza, mesaj},
      {"kanonik olmayan S", acik, kanonik_olmayan(imza), mesaj},
  };
  for (const auto& d : tablo) {
    SCOPED_TRACE(d.ad);
    EXPECT_FALSE(ed25519_dogrula(d.acik, d.imza, d.mesaj));
  }
  // The untouched triple verifies, so the refusals above come from the alterations.
  EXPECT_TRUE(ed25519_dogrula(acik, imza, mesaj));
}

TEST(Ed25519, YardimcininImzasiDogrulanir) {
  auto cift = deneme::anahtar_cifti_uret();
  EXPECT_EQ(cift.acik_base64().size(), 44u);
  std::string imza = deneme::imzala(cift, "kestrel dist v2 registry\n{}");
  EXPECT_TRUE(ed25519_dogrula(cift.acik, imza, "kestrel dist v2 registry\n{}"));
  // A signature made over one first line must not pass for the same body under another.
  EXPECT_FALSE(ed25519_dogrula(cift.acik, imza, "kestrel dist v2 releases\n{}"));
  EXPECT_EQ(deneme::imzala_base64(cift, "x").size(), 88u);
}

}  // namespace
}  // namespace velto
