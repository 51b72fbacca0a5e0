#pragma once

#include <string>

#include "platform/surec.hpp"

namespace velto::platform {

// Starts `komut.program` with this whole command line as it is, instead of one made from
// `komut.argumanlar`: for `cmd`, which reads its own command line and must get it verbatim.
Sonuc<Surec> ham_satirla_baslat(const Komut& komut, std::wstring satir);

}  // namespace velto::platform
