#include "platform/webview.hpp"

#include <dlfcn.h>

namespace velto::platform {

std::optional<std::string> webview_surumu(const std::filesystem::path&) {
  // Kept loaded: WebKitGTK registers types and threads that cannot be unloaded safely, and the
  // window host loads it right after anyway.
  void* kutuphane = ::dlopen("libwebkit2gtk-4.1.so.0", RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
  if (!kutuphane) return std::nullopt;
  using Surum = unsigned (*)();
  auto ana = reinterpret_cast<Surum>(::dlsym(kutuphane, "webkit_get_major_version"));
  auto ara = reinterpret_cast<Surum>(::dlsym(kutuphane, "webkit_get_minor_version"));
  auto kucuk = reinterpret_cast<Surum>(::dlsym(kutuphane, "webkit_get_micro_version"));
  if (!ana || !ara || !kucuk) return std::nullopt;
  return std::to_string(ana()) + "." + std::to_string(ara()) + "." + std::to_string(kucuk());
}

}  // namespace velto::platform
