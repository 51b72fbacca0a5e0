#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "base/dosya.hpp"
#include "coklayici.hpp"
#include "parcalar.hpp"
#include "taklitler/gecici_klasor.hpp"

namespace velto::dunya {
namespace {

namespace fs = std::filesystem;

int baglan(int port) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(s);
    return -1;
  }
  const timeval sure{10, 0};
  ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &sure, sizeof sure);
  return s;
}

// A TCP service on a free port that answers every connection with its name and the bytes it
// received first (so a test sees that nothing was eaten on the way).
class Yanki {
 public:
  explicit Yanki(std::string ad) : ad_(std::move(ad)) {
    soket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t boy = sizeof a;
    EXPECT_EQ(::bind(soket_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(::listen(soket_, 8), 0);
    ::getsockname(soket_, reinterpret_cast<sockaddr*>(&a), &boy);
    port_ = ntohs(a.sin_port);
    is_ = std::thread([this] {
      for (;;) {
        const int c = ::accept(soket_, nullptr, nullptr);
        if (c < 0 || bitti_) {
          if (c >= 0) ::close(c);
          return;
        }
        char tampon[64];
        const ssize_t n = ::recv(c, tampon, sizeof tampon, 0);
        const std::string cevap = ad_ + ":" + std::string(tampon, n > 0 ? n : 0);
        ::send(c, cevap.data(), cevap.size(), MSG_NOSIGNAL);
        ::close(c);
      }
    });
  }
  ~Yanki() {
    bitti_ = true;
    ::shutdown(soket_, SHUT_RDWR);
    is_.join();
    ::close(soket_);
  }
  int port() const { return port_; }

 private:
  std::string ad_;
  int soket_ = -1;
  int port_ = 0;
  std::atomic<bool> bitti_{false};
  std::thread is_;
};

std::string gonder_al(int port, const std::string& ilk) {
  const int s = baglan(port);
  if (s < 0) return "bağlanamadı";
  ::send(s, ilk.data(), ilk.size(), MSG_NOSIGNAL);
  std::string cevap;
  char tampon[256];
  for (ssize_t n; (n = ::recv(s, tampon, sizeof tampon, 0)) > 0;) cevap.append(tampon, n);
  ::close(s);
  return cevap;
}

TEST(Coklayici, TellsTlsFromMinecraftByTheFirstTwoBytes) {
  Yanki tls("tls"), oyun("oyun");
  Coklayici c(0, tls.port(), oyun.port());
  // A Minecraft handshake whose length byte is 0x16 (22 bytes: a 12-character host with a
  // five-byte protocol number) would be TLS by its first byte alone.
  const std::string uzun_el_sikisma = std::string("\x16\x00\xff\xff\xff\xff\x0f\x0c", 8) +
                                      "mc.ornek.com" + std::string("\x63\xdd\x01", 3);
  const struct {
    const char* ad;
    std::string ilk;
    std::string hedef;
  } durumlar[] = {
      {"TLS ClientHello", std::string("\x16\x03\x01\x02\x00\x01", 6), "tls"},
      {"Minecraft handshake", std::string("\x10\x00\xfb\x05\x09", 5) + "127.0.0.1", "oyun"},
      {"handshake of length 0x16", uzun_el_sikisma, "oyun"},
      {"legacy ping", std::string("\xfe\x01\xfa", 3), "oyun"},
  };
  for (const auto& d : durumlar) {
    EXPECT_EQ(gonder_al(c.port(), d.ilk), d.hedef + ":" + d.ilk) << d.ad;
  }
}

TEST(Coklayici, OneByteAloneWaitsForTheSecond) {
  Yanki tls("tls"), oyun("oyun");
  Coklayici c(0, tls.port(), oyun.port());
  const int s = baglan(c.port());
  ASSERT_GE(s, 0);
  ::send(s, "\x16", 1, MSG_NOSIGNAL);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ::send(s, "\x03rest", 5, MSG_NOSIGNAL);
  std::string cevap;
  char tampon[64];
  for (ssize_t n; (n = ::recv(s, tampon, sizeof tampon, 0)) > 0;) cevap.append(tampon, n);
  ::close(s);
  EXPECT_TRUE(cevap.starts_with("tls:\x16")) << cevap;
}

TEST(Coklayici, AServiceThatIsDownClosesTheConnection) {
  Yanki tls("tls");
  Coklayici c(0, tls.port(), 0);
  EXPECT_EQ(gonder_al(c.port(), std::string("\x10\x00", 2)), "");
  EXPECT_EQ(gonder_al(c.port(), std::string("\x16\x03", 2)), std::string("tls:\x16\x03", 6));
}

TEST(Coklayici, APortInUseIsRefused) {
  Yanki tls("tls");
  Coklayici ilk(0, tls.port(), tls.port());
  EXPECT_THROW(Coklayici(ilk.port(), tls.port(), tls.port()), std::runtime_error);
}

TEST(PemAnahtari, MadeOnceThenReadBackTheSame) {
  deneme::GeciciKlasor k("velto-dunya");
  auto ilk = pem_anahtari(k / "kok.pem");
  ASSERT_TRUE(ilk) << ilk.error();
  EXPECT_EQ(fs::status(k / "kok.pem").permissions() & fs::perms::all, fs::perms::owner_read |
                                                                         fs::perms::owner_write);
  auto ikinci = pem_anahtari(k / "kok.pem");
  ASSERT_TRUE(ikinci) << ikinci.error();
  EXPECT_EQ(ikinci->acik, ilk->acik);
  EXPECT_EQ(ikinci->gizli, ilk->gizli);
  EXPECT_NE(pem_anahtari(k / "baska.pem")->acik, ilk->acik);
}

TEST(PemAnahtari, ANonEd25519FileIsRefused) {
  deneme::GeciciKlasor k("velto-dunya");
  const struct {
    const char* ad;
    std::string icerik;
  } durumlar[] = {
      {"not PEM", "merhaba\n"},
      {"a certificate-like block", "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n"},
  };
  for (const auto& d : durumlar) {
    const fs::path yol = k / (std::string(d.ad) + ".pem");
    ASSERT_TRUE(atomik_yaz_yeni(yol, d.icerik));
    EXPECT_FALSE(pem_anahtari(yol)) << d.ad;
  }
}

#ifdef OPENSSL_PROGRAMI
// The development build compiles in the public key as the openssl program reads it from the same
// file (cmake/dunya.cmake); the world signs with what it reads itself. They must agree.
TEST(PemAnahtari, AgreesWithTheOpensslProgram) {
  deneme::GeciciKlasor k("velto-dunya");
  const fs::path yol = k / "yayin.pem";
  ASSERT_EQ(std::system((std::string(OPENSSL_PROGRAMI) + " genpkey -algorithm ed25519 -out '" +
                         yol.string() + "'")
                            .c_str()),
            0);
  auto anahtar = pem_anahtari(yol);
  ASSERT_TRUE(anahtar) << anahtar.error();
  const std::string komut = std::string(OPENSSL_PROGRAMI) + " pkey -in '" + yol.string() +
                            "' -pubout -outform DER | tail -c 32 | base64 -w0";
  std::FILE* boru = ::popen(komut.c_str(), "r");
  ASSERT_NE(boru, nullptr);
  char tampon[128] = {};
  const std::size_t n = std::fread(tampon, 1, sizeof tampon - 1, boru);
  ::pclose(boru);
  EXPECT_EQ(std::string(tampon, n), anahtar->acik_base64());
}
#endif

}  // namespace
}  // namespace velto::dunya
