#pragma once

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace velto {

// A diagnostic trace of the window host for tests and benchmarks: one JSON line per step
// ({"zaman": milliseconds since the Unix epoch, "olay": name, ...}), appended to a file the
// caller names (the launcher takes it from VELTO_PENCERE_IZI). It records which page files were
// served with which policy, when the page's bridge became ready and which commands were called,
// by name only: arguments may carry passwords and never reach it.
class Iz {
 public:
  explicit Iz(const std::filesystem::path& dosya);

  // Safe from any thread; write errors are ignored.
  void yaz(std::string_view olay, const nlohmann::ordered_json& ayrinti);

 private:
  std::mutex kilit_;
  std::ofstream akis_;
};

}  // namespace velto
