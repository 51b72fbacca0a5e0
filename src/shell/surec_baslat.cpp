#include "shell/surec_baslat.hpp"

#include "platform/surec.hpp"

namespace velto {

bool program_ayri_baslat(const std::filesystem::path& program,
                         const std::vector<std::string>& argumanlar) {
  platform::Komut komut;
  komut.program = program;
  for (const auto& a : argumanlar) komut.argumanlar.emplace_back(a);
  // The started copy lives on after this process ends; the object only lets go of it.
  return platform::baslat(komut).has_value();
}

}  // namespace velto
