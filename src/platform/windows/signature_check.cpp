// Authenticode on Windows: WinVerifyTrust checks the package, the signer's name comes from the
// subject of the certificate that made the primary signature.
#ifdef _WIN32
// windows.h first: the other Windows headers build on its types.
#include <windows.h>

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <optional>
#include <span>

#include "platform/os_error.hpp"
#include "platform/signature_check.hpp"
#include "platform/signer_name.hpp"

#ifdef _MSC_VER
#pragma comment(lib, "wintrust")
#pragma comment(lib, "crypt32")
#endif

namespace hourloom::platform {
namespace {

// Maps WinVerifyTrust results onto the four statuses. Every code not listed, such as a hash
// mismatch or an untrusted root, counts as invalid.
SignatureStatus status_of(LONG result) {
    switch (result) {
        case ERROR_SUCCESS:
            return SignatureStatus::verified;
        case TRUST_E_NOSIGNATURE:
        case TRUST_E_SUBJECT_FORM_UNKNOWN:
        case TRUST_E_PROVIDER_UNKNOWN:
            return SignatureStatus::no_signature;
        // The chain verified, but no revocation list or responder could be reached.
        case CERT_E_REVOCATION_FAILURE:
        case CRYPT_E_REVOCATION_OFFLINE:
            return SignatureStatus::revocation_unknown;
        default:
            return SignatureStatus::invalid;
    }
}

}  // namespace

// Revocation is checked for the whole chain, with no user interface; the INVALID_HANDLE_VALUE
// window asks for none. The verify call leaves provider state in hWVTStateData, which the second
// call with WTD_STATEACTION_CLOSE releases whatever the result was.
SignatureCheck check_package_signature(const std::filesystem::path& package) {
    WINTRUST_FILE_INFO file{};
    file.cbStruct = sizeof(file);
    file.pcwszFilePath = package.c_str();

    WINTRUST_DATA data{};
    data.cbStruct = sizeof(data);
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    data.dwStateAction = WTD_STATEACTION_VERIFY;

    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    LONG result = ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);

    SignatureCheck check{status_of(result), {}, {}};
    if (check.status == SignatureStatus::verified) {
        // Signer index 0 is the primary signature, and certificate index 0 in its chain is the one
        // that signed. A null at any step leaves name empty.
        CRYPT_PROVIDER_DATA* provider = ::WTHelperProvDataFromStateData(data.hWVTStateData);
        CRYPT_PROVIDER_SGNR* signer =
            provider ? ::WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
        CRYPT_PROVIDER_CERT* certificate = signer ? ::WTHelperGetProvCertFromChain(signer, 0) : nullptr;
        std::optional<std::string> name;
        if (certificate && certificate->pCert) {
            const CERT_NAME_BLOB& subject = certificate->pCert->pCertInfo->Subject;
            name = single_common_name(std::span<const std::uint8_t>(subject.pbData, subject.cbData));
        }
        // A verified signature whose subject yields no single common name is downgraded to
        // invalid, so a verified status always comes with a signer.
        if (name) {
            check.signer = *name;
        } else {
            check.status = SignatureStatus::invalid;
        }
    }

    data.dwStateAction = WTD_STATEACTION_CLOSE;
    ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    return check;
}

}  // namespace hourloom::platform
#endif
