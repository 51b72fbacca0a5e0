#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/urun.hpp"

// Message boxes without an owner window. Kept behind an interface so that nothing depends on a
// click: tests hand in the recording box below.
namespace velto::platform {

class IletiKutusu {
 public:
  virtual ~IletiKutusu() = default;

  // Yes and No buttons with the question icon. True only for Yes; No, closing the box, or a box
  // that cannot be shown answer false.
  virtual bool soru(std::string_view metin) = 0;

  // One OK button with the information icon; returns when the box is closed.
  virtual void bilgi(std::string_view metin) = 0;
};

// The system's boxes with this caption. Windows: MessageBoxW. Linux: a GTK dialog when a display
// and GTK 3 are there at run time, else zenity or kdialog when installed, else the text on the
// standard error stream (a question then answers No). Call it from the main thread.
std::unique_ptr<IletiKutusu> sistem_ileti_kutusu(std::string baslik = std::string(urun_adi));

// Shows nothing: keeps every text and answers questions with `cevap`.
class KaydedenIletiKutusu : public IletiKutusu {
 public:
  explicit KaydedenIletiKutusu(bool cevap = false) : cevap_(cevap) {}

  bool soru(std::string_view metin) override {
    sorular.emplace_back(metin);
    return cevap_;
  }
  void bilgi(std::string_view metin) override { bilgiler.emplace_back(metin); }

  std::vector<std::string> sorular;
  std::vector<std::string> bilgiler;

 private:
  bool cevap_;
};

}  // namespace velto::platform
