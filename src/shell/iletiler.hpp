#pragma once

#include <string>

#include "core/hata.hpp"

// The player's sentences for the errors of the layers below, all in this one place: a command
// answers an error with `ileti(hata)`, and a sentence changes here and nowhere else.
namespace velto {

// The sentence of the error's `neden`, with `ayrinti` in its place where the sentence takes it;
// without a `neden`, the sentence of its kind (oyun_acik: "Önce oyunu kapat"); otherwise the
// detail as it is (a system error text, the signed distribution's English refusal), which is what
// the player is shown for those. A `neden` this table does not know gives its detail too.
std::string ileti(const Hata& hata);

}  // namespace velto
