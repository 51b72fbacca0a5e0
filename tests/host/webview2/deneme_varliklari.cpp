// A small page table in place of the embedded pages: a page, a script, and a picture whose bytes
// include NUL and bytes above 0x7F, so a body cut at the first zero or re-encoded shows.
#include <array>

#include "host/varliklar.hpp"

namespace velto {

namespace {

constexpr unsigned char sayfa[] = "<!doctype html><title>VeltoMC</title><p>Ağaç ışık</p>";
constexpr unsigned char betik[] = "window.deneme = 1;\n";
constexpr unsigned char resim[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0xFF, 0x7F};

// Sorted by path, as the embedded table is.
const std::array<Varlik, 3> tablo{{
    {"index.html", "text/html; charset=utf-8", {sayfa, sizeof sayfa - 1}},
    {"kopru.js", "text/javascript; charset=utf-8", {betik, sizeof betik - 1}},
    {"resim/logo.png", "image/png", {resim, sizeof resim}},
}};

}  // namespace

std::span<const Varlik> gomulu_varliklar() { return tablo; }

}  // namespace velto
