#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace velto {

// One file of the pages, compiled into the program at build time (everything under web/, three.js
// and the generated font.css). `yol` is relative to the pages' root, without a leading "/".
struct Varlik {
  std::string_view yol;
  std::string_view tur;  // media type, with the charset for text
  std::span<const unsigned char> veri;
};

// All embedded files, sorted by `yol` (byte order).
std::span<const Varlik> gomulu_varliklar();

// The file a request path names: a leading "/" is ignored and "" or "/" name "index.html".
// None for anything else: no file of that name, or a path with a query, "..", "\" or "//".
const Varlik* varlik_bul(std::string_view istek_yolu);

// The content security policy sent with every page. Scripts come only from the program's own
// pages; pictures may also be data and blob addresses built by the pages. `ek_baglanti` adds one
// source to connect-src (the browser mode's own origin, which carries its command channel).
std::string icerik_guvenlik_politikasi(std::string_view ek_baglanti = {});

}  // namespace velto
