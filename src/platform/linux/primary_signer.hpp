#pragma once
// Reading an extracted Authenticode signature (PKCS #7 SignedData, DER) with libcrypto.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace hourloom::platform {

// The common name of the certificate that made the package's only signature. Nothing when the
// bytes are no SignedData, when it holds other than exactly one signer, when a further signature
// is nested inside it (the verifier accepts a package as soon as any one of its signatures
// verifies, so a second one would let a trusted stranger vouch for an untrusted primary), or
// when the signer's certificate or its one common name cannot be found.
std::optional<std::string> sole_signer_common_name(std::span<const std::uint8_t> signature_der);

}  // namespace hourloom::platform
