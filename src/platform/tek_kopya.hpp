#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "core/sonuc.hpp"

// One launcher at a time, and bringing the running one to the front.
//
// Windows: a named mutex created without taking ownership and held open for the life of the
// process; FindWindowW by title, ShowWindow(SW_RESTORE) and SetForegroundWindow.
// Linux stand-in: a lock file in $XDG_RUNTIME_DIR (else a private folder under /tmp) held with
// flock, and a Unix socket per window title through which a second process asks the window's own
// process to show itself.
namespace velto::platform {

class TekKopyaKilidi {
 public:
  // Creates or opens the named lock and holds it until the object is destroyed (normally: the
  // end of the process). `zaten_vardi` then tells whether it existed before, that is whether
  // another process (or another holder in this one) holds it.
  static Sonuc<TekKopyaKilidi> al(std::string_view ad);

  TekKopyaKilidi(TekKopyaKilidi&&) noexcept;
  TekKopyaKilidi& operator=(TekKopyaKilidi&&) noexcept;
  ~TekKopyaKilidi();

  bool zaten_vardi() const { return zaten_vardi_; }

 private:
  struct Ic;
  TekKopyaKilidi(std::unique_ptr<Ic> ic, bool zaten_vardi);
  std::unique_ptr<Ic> ic_;
  bool zaten_vardi_ = false;
};

// Makes a window findable by its title for pencereyi_one_getir of another process, as long as
// the object lives. Windows: the window is found through the window system, so the object holds
// nothing and `one_gel` is never called. Linux stand-in: listens on the title's socket and calls
// `one_gel` on a thread of its own for each request; the window host posts it to its loop and
// restores and focuses the window there.
class PencereIlani {
 public:
  static Sonuc<PencereIlani> ilan_et(std::string_view baslik, std::function<void()> one_gel);

  PencereIlani(PencereIlani&&) noexcept;
  PencereIlani& operator=(PencereIlani&&) noexcept;
  ~PencereIlani();

 private:
  struct Ic;
  explicit PencereIlani(std::unique_ptr<Ic> ic);
  std::unique_ptr<Ic> ic_;
};

// Looks for a top-level window whose title is exactly `baslik` (any class); when there is one,
// restores it and brings it to the foreground. True when a window was found.
bool pencereyi_one_getir(std::string_view baslik);

}  // namespace velto::platform
