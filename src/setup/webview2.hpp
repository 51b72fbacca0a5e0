#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/sonuc.hpp"
#include "platform/ileti_kutusu.hpp"

// Every page is shown in a WebView2 web view. When its runtime is missing, the launcher fetches
// Microsoft's small bootstrapper, which downloads and installs the runtime, before any window
// opens.
namespace velto::setup {

// Microsoft's link to the evergreen bootstrapper (it redirects to the file).
inline constexpr std::string_view webview2_adresi =
    "https://go.microsoft.com/fwlink/p/?LinkId=2124703";
// The bootstrapper's name, in a new folder of its own in the user's temporary folder whose name
// starts with the same words.
inline constexpr std::string_view webview2_dosya_adi = "VeltoMC-WebView2.exe";
inline constexpr std::string_view webview2_klasor_oneki = "VeltoMC-WebView2";
// The folder of the local folder where the Windows program places the WebView2 loader it carries.
inline constexpr std::string_view webview2_yukleyici_klasoru = "webview2-yukleyici";

inline constexpr std::string_view webview2_kurulacak =
    "Launcher'ın çalışması için Microsoft'un küçük bir parçası (WebView2) kurulacak.\n\n"
    "Bir kez yapılır, bir iki dakika sürer. Tamam'a bas ve bekle.";
inline constexpr std::string_view webview2_kurulamadi =
    "WebView2 kurulamadı. İnternetini kontrol edip launcher'ı yeniden aç.";

struct WebView2Ortami {
  // The installed runtime's version, none when it is missing (platform::webview_surumu with the
  // folder of the loader the program carries).
  std::function<std::optional<std::string>()> yokla;
  std::string adres{webview2_adresi};  // where the bootstrapper is downloaded from
  // The user's temporary folder (platform::gecici_klasoru); an error or a relative path means
  // there is nowhere safe to put the bootstrapper.
  Sonuc<std::filesystem::path> gecici;
  // Succeeds when the downloaded file is Microsoft's signed program (platform::microsoft_imzali);
  // tests put a check of their own in its place.
  std::function<Bos(const std::filesystem::path&)> dogrula;
};

// True when the runtime is present, already or after installing it: the bootstrapper is
// downloaded through the download client into a new folder of its own in the temporary folder,
// checked with `dogrula`, run with "/silent" "/install" and waited for; the file and its folder
// are deleted afterwards. A file that is not Microsoft's signed program is deleted without being
// run. A bootstrapper that fails while the runtime still got installed counts as success. Shows
// the first message before installing and the second one when the runtime is still missing.
bool webview2_hazirla(const WebView2Ortami& o, platform::IletiKutusu& kutu);

}  // namespace velto::setup
