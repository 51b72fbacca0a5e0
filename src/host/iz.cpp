/*
 * Appends one JSON object per call to a trace file, building it before the lock so that threads
 * wait only for the write.
 */
#include "host/iz.hpp"

#include <chrono>

#include <nlohmann/json.hpp>

namespace velto {

Iz::Iz(const std::filesystem::path& dosya) : akis_(dosya, std::ios::app | std::ios::binary) {}

void Iz::yaz(std::string_view olay, const nlohmann::ordered_json& ayrinti) {
  using namespace std::chrono;
  nlohmann::ordered_json satir;
  satir["zaman"] = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  satir["olay"] = olay;
  if (ayrinti.is_object()) {
    for (const auto& [ad, deger] : ayrinti.items()) satir[ad] = deger;
  }
  std::lock_guard kilitli(kilit_);
  // Invalid UTF-8 is replaced, since dump would throw on it by default.
  akis_ << satir.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n'
        << std::flush;
}

}  // namespace velto
