/*
 * Builds the parts of a local test world: a persistent signing key, a published mod index, a
 * folder served over HTTP and a child process that answers as a game server. The functions share
 * no state and can be called separately; the caller passes in the hosts that receive content.
 * Failures come back as error results, except in the folder handler, which answers 404. Files are
 * read whole into memory before they are published or served.
 */
#include "parcalar.hpp"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "base/dosya.hpp"
#include "base/ozet.hpp"

namespace velto::dunya {

namespace fs = std::filesystem;
using deneme::Json;

namespace {

struct PkeySil {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeySil>;

Bos pem_yaz(const fs::path& dosya, EVP_PKEY* anahtar) {
  // O_EXCL makes the open fail if the file already exists, so a key on disk is never overwritten.
  // The mode is given at creation, leaving no moment with wider permissions.
  const int fd = ::open(dosya.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return hata("yazılamadı: " + dosya.string());
  std::FILE* f = ::fdopen(fd, "wb");
  // Until fdopen succeeds the descriptor must be closed by hand; afterwards fclose closes it.
  if (f == nullptr) {
    ::close(fd);
    return hata("yazılamadı: " + dosya.string());
  }
  const bool oldu = PEM_write_PrivateKey(f, anahtar, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  // fclose comes first in the condition so that it runs even after a failed write. It also reports
  // errors from flushing buffered data.
  if (std::fclose(f) != 0 || !oldu) return hata("yazılamadı: " + dosya.string());
  return {};
}

}  // namespace

Sonuc<deneme::AnahtarCifti> pem_anahtari(const fs::path& dosya) {
  std::error_code kod;
  if (!fs::exists(dosya, kod)) {
    // A new key takes the same route as an old one: it is written, then read back and checked
    // below.
    Pkey yeni(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    if (!yeni) return hata("anahtar yapılamadı");
    if (auto y = pem_yaz(dosya, yeni.get()); !y) return hata(y.error());
  }
  std::FILE* f = std::fopen(dosya.c_str(), "rb");
  if (f == nullptr) return hata("okunamadı: " + dosya.string());
  Pkey anahtar(PEM_read_PrivateKey(f, nullptr, nullptr, nullptr));
  std::fclose(f);
  // The PEM reader accepts other key types too, so the type is checked before the raw bytes are
  // taken.
  if (!anahtar || EVP_PKEY_get_id(anahtar.get()) != EVP_PKEY_ED25519) {
    return hata("Ed25519 anahtarı değil: " + dosya.string());
  }
  std::string tohum(32, '\0');
  std::size_t boy = tohum.size();
  // `boy` goes in as the buffer's capacity and comes out as the length written. An Ed25519 raw
  // private key is its 32-byte seed.
  if (EVP_PKEY_get_raw_private_key(anahtar.get(), reinterpret_cast<unsigned char*>(tohum.data()),
                                   &boy) != 1 ||
      boy != 32) {
    return hata("anahtar okunamadı: " + dosya.string());
  }
  return deneme::anahtar_cifti_tohumdan(tohum);
}

Sonuc<int> modlari_yayinla(deneme::DagitimSahnesi& sahne, const fs::path& klasor) {
  auto metin = dosya_oku(klasor / "dizin.json");
  if (!metin) return hata(metin.error());
  // With exceptions turned off, malformed JSON gives a discarded value, which the next check
  // catches.
  Json dizin = Json::parse(*metin, nullptr, false);
  if (dizin.is_discarded() || !dizin.contains("projects")) {
    return hata("mod dizini okunamadı: " + (klasor / "dizin.json").string());
  }
  const std::string tarih = dizin.value("issued_at", "2026-12-01T10:00:00Z");
  dizin.erase("issued_at");
  // Only plain file names from our own build step; anything else is a fault of that step.
  auto oku = [&](const Json& ad) -> Sonuc<std::string> {
    const std::string s = ad.is_string() ? ad.get<std::string>() : "";
    // A value that isn't a string became "" above and is refused here too, as are "a/b.jar" and
    // "..".
    if (s.empty() || s.find('/') != std::string::npos || s.starts_with(".")) {
      return hata("geçersiz dosya adı: " + ad.dump());
    }
    return dosya_oku(klasor / s);
  };
  for (Json& proje : dizin["projects"]) {
    if (proje.contains("ikon")) {
      auto png = oku(proje["ikon"]);
      if (!png) return hata(png.error());
      proje["icon"] = sahne.dosya_yayinla(proje["ikon"].get<std::string>(), std::move(*png));
      proje.erase("ikon");
    }
    for (Json& surum : proje["versions"]) {
      const std::string ad = surum.value("dosya", "");
      auto govde = oku(surum["dosya"]);
      if (!govde) return hata(govde.error());
      // Hash and size must be taken before `govde` is moved into dosya_yayinla below.
      Json dosya = {{"name", ad}, {"sha256", sha256_hex(*govde)}, {"size", govde->size()}};
      if (surum.contains("imza")) {
        auto imza = oku(surum["imza"]);
        if (!imza) return hata(imza.error());
        dosya["signature"] = *imza;
        surum.erase("imza");
      }
      dosya["url"] = sahne.dosya_yayinla(ad, std::move(*govde));
      surum["file"] = std::move(dosya);
      surum.erase("dosya");
    }
  }
  // Every error return above skips this call, so an index is published only after each file it
  // names has been read.
  sahne.dizin_yayinla(dizin, tarih);
  return static_cast<int>(dizin["projects"].size());
}

void klasoru_sun(deneme::YerelSunucu& sunucu, const fs::path& klasor) {
  // The folder is captured by value, so the handler doesn't depend on the caller's path object
  // staying alive.
  sunucu.onekle_isle("/", [klasor](const deneme::AlinanIstek& istek) {
    const std::string& yol = istek.yol;
    if (yol.find("..") != std::string::npos || yol.find('\\') != std::string::npos) {
      return deneme::Cevap{404, "not found", {}};
    }
    // relative_path drops the leading slash: "/a/b.json" becomes "a/b.json". Joining an absolute
    // path would replace `klasor` altogether.
    auto govde = dosya_oku(klasor / fs::path(yol).relative_path());
    if (!govde) return deneme::Cevap{404, "not found", {}};
    return deneme::Cevap{200, std::move(*govde), {}};
  });
}

Sonuc<int> durum_sunucusu_baslat(int port) {
  int boru[2];
  if (::pipe2(boru, O_CLOEXEC) != 0) return hata("boru açılamadı");
  const std::string ayar = Json{{"port", port},
                                {"motd", "§eVeltoMC §fyerel dünya"},
                                {"max", 100},
                                {"cevrimici", 3},
                                {"omur_ms", 2147483647}}
                               .dump();
  // Both pipe ends close on exec, but the copy dup2 makes as stdout stays open, so the child's
  // output reaches `boru`.
  const pid_t cocuk = ::fork();
  if (cocuk < 0) return hata("node başlatılamadı");
  if (cocuk == 0) {
    ::dup2(boru[1], STDOUT_FILENO);
    ::execl(NODE_PROGRAMI, NODE_PROGRAMI, DURUM_SUNUCUSU_BETIGI, ayar.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(boru[1]);
  // "PORT <n>\n" once it listens (after a ping of its own), or nothing when it fails.
  std::string satir;
  // The parent has closed its write end, so read returns 0 if the child exits without printing.
  // "PORT 25565" then yields 25565 from offset 5.
  char c = 0;
  while (satir.size() < 64 && ::read(boru[0], &c, 1) == 1 && c != '\n') satir += c;
  ::close(boru[0]);
  if (!satir.starts_with("PORT ")) return hata("Minecraft sunucusu başlamadı (npm kurulu mu?)");
  return std::stoi(satir.substr(5));
}

}  // namespace velto::dunya
