#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
// pages; pictures may also be data and blob addresses built by the pages; only the program's own
// pages may frame them (the home page frames its scene pages). `ek_baglanti` adds one source to
// connect-src (the browser mode's own origin, which carries its command channel).
std::string icerik_guvenlik_politikasi(std::string_view ek_baglanti = {});

struct YanitBasligi {
  std::string_view ad;
  std::string deger;
};

// The headers every page response carries besides its Content-Type, in every host (the GTK
// window, the WebView2 window, the browser mode), in this order: the policy above, no sniffing of
// media types, framing by the own origin only (for engines that predate frame-ancestors) and no
// Referer to anyone (the browser mode's first address carries its secret).
std::vector<YanitBasligi> sayfa_basliklari(std::string_view ek_baglanti = {});

}  // namespace velto
