#pragma once
// The signer's name of an Authenticode signature, read from the subject's DER bytes themselves, so
// that no printed form (where "/" or "," may stand inside a value) is parsed.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace hourloom::platform {

// The common name (CN) of a DER-encoded X.501 Name as UTF-8; nothing when the name holds no
// common name, more than one, or one in an encoding other than UTF8String, PrintableString,
// IA5String, BMPString or UniversalString.
std::optional<std::string> single_common_name(std::span<const std::uint8_t> name_der);

}  // namespace hourloom::platform
