#pragma once

#include <functional>
#include <memory>

#include "core/sonuc.hpp"

// Requests to stop that come from outside the program, for a program that then ends its work and
// exits by itself.
//
// Linux: SIGINT and SIGTERM, taken by a handler that only writes a byte to a pipe; a thread of the
// listener reads it. Windows: Ctrl+C, Ctrl+Break and the closing of the console window
// (SetConsoleCtrlHandler, whose handler the system already runs on a thread of its own).
namespace velto::platform {

class DurdurmaSinyali {
 public:
  // Listens until the object is destroyed. `istendi` runs once, at the first such signal, on a
  // thread that is not a signal handler (it may lock, allocate and wake other threads). From that
  // signal on they have their default effect again, so a second one ends a program that does not
  // stop. One listener per process at a time.
  static Sonuc<DurdurmaSinyali> dinle(std::function<void()> istendi);

  DurdurmaSinyali(DurdurmaSinyali&&) noexcept;
  DurdurmaSinyali& operator=(DurdurmaSinyali&&) noexcept;
  ~DurdurmaSinyali();  // the signals do what they did before; `istendi` has returned

  struct Ic;

 private:
  explicit DurdurmaSinyali(std::unique_ptr<Ic> ic);
  std::unique_ptr<Ic> ic_;
};

}  // namespace velto::platform
