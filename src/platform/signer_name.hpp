#pragma once
// The signer's name in an Authenticode signature, read from the DER bytes themselves, so that no
// printed form of a certificate subject (where "/" or "," may stand inside a value) is parsed.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace hourloom::platform {

// The common name (CN) of a DER-encoded X.501 Name as UTF-8; nothing when the name holds no
// common name, more than one, or one in an encoding other than UTF8String, PrintableString,
// IA5String, BMPString or UniversalString.
std::optional<std::string> single_common_name(std::span<const std::uint8_t> name_der);

// The common name of the certificate that made the first signature of a PKCS #7 SignedData
// (DER): the one certificate of the set whose serial number the signer names, with the same
// issuer. Nothing when the structure is not understood, or no or several certificates match.
std::optional<std::string> pkcs7_signer_common_name(std::span<const std::uint8_t> signed_data_der);

}  // namespace hourloom::platform
