/*
 * Asks yes/no questions and shows notices in native message boxes, converting the title to UTF-16
 * once and each text when it is shown. Both calls block until the box is closed.
 */
#include "platform/ileti_kutusu.hpp"

#include <windows.h>

#include "platform/windows/ortak.hpp"

namespace velto::platform {

namespace {

class WindowsKutusu : public IletiKutusu {
 public:
  explicit WindowsKutusu(std::string baslik) : baslik_(genis(baslik)) {}

  bool soru(std::string_view metin) override {
    const std::wstring govde = genis(metin);
    // Anything but Yes is a no, including the 0 that MessageBoxW returns on failure.
    return MessageBoxW(nullptr, govde.c_str(), baslik_.c_str(), MB_YESNO | MB_ICONQUESTION) ==
           IDYES;
  }

  void bilgi(std::string_view metin) override {
    const std::wstring govde = genis(metin);
    MessageBoxW(nullptr, govde.c_str(), baslik_.c_str(), MB_OK | MB_ICONINFORMATION);
  }

 private:
  std::wstring baslik_;
};

}  // namespace

std::unique_ptr<IletiKutusu> sistem_ileti_kutusu(std::string baslik) {
  return std::make_unique<WindowsKutusu>(std::move(baslik));
}

}  // namespace velto::platform
