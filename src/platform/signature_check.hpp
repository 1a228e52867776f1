#pragma once
// Checking the Authenticode signature of a downloaded package with the system's trust store.
#include <filesystem>
#include <string>

namespace hourloom::platform {

enum class SignatureStatus {
    verified,            // the signature verifies up to a trusted root; `signer` holds its name
    no_signature,        // the file carries no signature (or is no signable package)
    invalid,             // a signature is present but does not verify, or its signer cannot be named
    revocation_unknown,  // it verifies, but the certificate's revocation list could not be read
    unchecked,           // the check itself could not run; `detail` says why
};

struct SignatureCheck {
    SignatureStatus status = SignatureStatus::unchecked;
    std::string signer;  // the common name of the signing certificate's subject
    std::string detail;
};

SignatureCheck check_package_signature(const std::filesystem::path& package);

}  // namespace hourloom::platform
