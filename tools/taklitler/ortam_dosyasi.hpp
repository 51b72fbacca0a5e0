#pragma once
// The environment file that a local service writes for the scripts and tests that start it:
// lines "export NAME=value" that a shell `source`s back to exactly the given values.
#include <filesystem>
#include <span>
#include <string>
#include <utility>

namespace velto::deneme {

using DisaAktarim = std::pair<const char*, std::string>;

// One "export NAME=$'value'" line per variable, in order; quotes, back-slashes and line breaks in
// a value survive the shell.
std::string disa_aktarimlar(std::span<const DisaAktarim> degiskenler);

// Writes the file whole through a sibling, so a reader waiting for it never sees half of it.
bool ortam_dosyasi_yaz(const std::filesystem::path& yol, const std::string& metin);

}  // namespace velto::deneme
