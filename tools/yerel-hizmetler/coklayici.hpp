#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace velto::dunya {

// One TCP port on 127.0.0.1 in front of two local services, told apart by a connection's first
// two bytes: a TLS handshake record starts 0x16 0x03 (every ClientHello), and goes to
// `tls_portu`; anything else goes to `diger_portu` (a Minecraft handshake starts with its length
// and then packet id 0x00; the old ping starts 0xFE 0x01). The length alone could be 0x16, the
// pair never matches. So one game host serves the API over HTTPS and the Minecraft server on the
// same address and port.
//
// Each connection gets its own thread that copies bytes both ways until either side closes, or
// 300 seconds pass without a byte; a client that sends nothing for 10 seconds is closed.
class Coklayici {
 public:
  // Listens on `port` (0: a free one). Throws std::runtime_error when the port cannot be taken.
  Coklayici(int port, int tls_portu, int diger_portu);
  // The other service's port is asked for per connection (it may still be starting: the call
  // may wait for it); 0 means there is none and such a connection is closed.
  Coklayici(int port, int tls_portu, std::function<int()> diger_portu);
  ~Coklayici();
  Coklayici(const Coklayici&) = delete;
  Coklayici& operator=(const Coklayici&) = delete;

  int port() const { return port_; }

 private:
  struct Durum;
  std::shared_ptr<Durum> d_;
  int port_ = 0;
  std::thread dinleyici_;
};

}  // namespace velto::dunya
