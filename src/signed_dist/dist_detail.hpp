#pragma once

// Pieces shared by the files of the signed distribution and not offered to anyone else.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/sonuc.hpp"
#include "signed_dist/dist.hpp"

namespace velto::dist::detail {

// Decimal text of a number.
std::string decimal(std::uint64_t n);

// Parses a document payload once (no member twice, nothing after the value), so that the header
// and the body are read from the same value. The error is the reader's own text.
Sonuc<nlohmann::json> parse_payload(std::string_view payload);

// Header of an already parsed payload; the error is the reader's text without any wrapping.
Sonuc<Header> header_from(const nlohmann::json& payload);

// Header check of a parsed payload: "its payload is not a list (...)" or the format message.
Sonuc<Header> check_header(const nlohmann::json& payload, Role expected);

// The root rules: no key twice, 1 <= threshold <= number of keys.
Bos validate_root(const KeySet& keys);

// The bases of a list read without checking its signatures or header (for a list of an earlier
// epoch, whose keys are no longer known). The body must still parse and pass the base and SHA-256
// checks; otherwise there are none.
std::vector<std::string> unsigned_list_bases(Role role, std::string_view envelope);

}  // namespace velto::dist::detail
