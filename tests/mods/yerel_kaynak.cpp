// Linked only into velto-komut-yerel, the command runner of the end-to-end tests: it trusts the
// mod index from a local test host named by the environment (VELTO_DENEME_KOK_ANAHTARLAR, the
// root-keys text, and VELTO_DENEME_DAGITIM_TABANI, the base template) instead of the built-in
// deployment values. The product reads neither variable.
#include <cstdlib>

#include "mods/dizin.hpp"

namespace {

struct YerelDizinKaynagi {
  YerelDizinKaynagi() {
    const char* kok = std::getenv("VELTO_DENEME_KOK_ANAHTARLAR");
    const char* taban = std::getenv("VELTO_DENEME_DAGITIM_TABANI");
    if (kok == nullptr || taban == nullptr) return;
    velto::mods::varsayilan_dizin_kaynagini_degistir({kok, {taban}, {}});
  }
};

const YerelDizinKaynagi yerel_dizin_kaynagi;

}  // namespace
