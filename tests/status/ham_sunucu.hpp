#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/soket.hpp"

// A raw stand-in of a Minecraft server on 127.0.0.1 for the hostile answers a real server would
// never give. It accepts connections one after another, reads the client's request (the framed
// handshake and the two-byte status request) and hands the connection to the scenario. Every
// wait is bounded: at most 10 seconds for a connection or a request, and a scenario that holds
// the connection open polls `durmali()`.
namespace velto::deneme {

class HamSunucu {
 public:
  using Senaryo = std::function<void(platform::Baglanti&, HamSunucu&)>;

  explicit HamSunucu(Senaryo senaryo);
  ~HamSunucu();  // stops the scenario and joins its thread

  std::uint16_t port() const { return port_; }
  std::string adres() const { return "127.0.0.1:" + std::to_string(port_); }

  // The bytes of the last request, as received.
  std::string istek() const;
  bool durmali() const { return dur_.load(); }
  // Sleeps `sure` in short steps; false when the server is stopping.
  bool bekle(std::chrono::milliseconds sure) const;

 private:
  void calis();

  platform::Dinleyici dinleyici_;
  std::uint16_t port_ = 0;
  Senaryo senaryo_;
  std::atomic<bool> dur_{false};
  mutable std::mutex kilit_;
  std::string istek_;
  std::thread is_;
};

// A VarInt of the protocol.
std::string varint(std::int32_t deger);
// A status answer carrying `metin`: packet length, packet id 0, string length, the text.
std::string durum_paketi(std::string_view metin);

}  // namespace velto::deneme
