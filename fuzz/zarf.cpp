// Signed envelopes as they arrive, the headers of their payloads, stored roles and root key texts.
#include "ortak.hpp"
#include "signed_dist/dist.hpp"
#include "signed_dist/roles.hpp"

// Gives the same bytes to several parsers of signed documents, as an envelope, a bare header,
// stored roles, root keys and one key entry. What parses is held to its limits or passed to the
// next step.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* veri, std::size_t boy) {
  using namespace velto::dist;
  const std::string_view girdi = velto::fuzz::metin(veri, boy);
  // An input longer than one limit but within the other may open only under the larger.
  for (const std::uint64_t sinir : {roles_limit, list_limit}) {
    const auto zarf = open_envelope(girdi, sinir);
    if (!zarf) continue;
    VELTO_DOGRULA(girdi.size() <= sinir);
    VELTO_DOGRULA(zarf->signatures.size() <= max_signatures);
    (void)read_header(zarf->payload);
    (void)check_header(zarf->payload, Role::releases);
    (void)check_header(zarf->payload, Role::registry);
  }
  (void)read_header(girdi);
  (void)verify_stored_roles(girdi);
  if (const auto anahtarlar = parse_root_keys(girdi)) {
    VELTO_DOGRULA(anahtarlar->root.keys.size() <= max_keys);
    (void)builtin_roles(*anahtarlar);
  }
  if (const auto anahtar = parse_key_entry(girdi)) (void)key_text(*anahtar);
  return 0;
}
