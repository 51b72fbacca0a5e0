#pragma once

#include <string_view>

// Small helpers shared by the Linux implementations.
namespace velto::platform {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool gecerli_utf8(std::string_view metin);

}  // namespace velto::platform
