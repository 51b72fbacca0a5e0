#pragma once

// Internal to base: libsodium must be initialised once before its first use.
namespace velto::ic {

void sodyum_hazirla();

}  // namespace velto::ic
