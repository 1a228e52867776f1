// Authenticode on Linux: osslsigncode verifies the package against the system CA store; the
// signer's name is read from the extracted signature itself, which must be the only one, so
// that the signature named is the signature that verified.
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/primary_signer.hpp"
#include "platform/linux/spawn.hpp"
#include "platform/regular_file.hpp"
#include "platform/signature_check.hpp"
#include "platform/temp_file.hpp"

// HOURLOOM_OSSLSIGNCODE and HOURLOOM_SYSTEM_CA_FILE, where the verifier and the trusted roots lie,
// are CMake cache variables: a packager may point them elsewhere at build time.

namespace hourloom::platform {
namespace {

SignatureCheck unchecked(std::string detail) {
    return {SignatureStatus::unchecked, {}, std::move(detail)};
}

SignatureCheck invalid() { return {SignatureStatus::invalid, {}, {}}; }

std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

SignatureCheck check_package_signature(const std::filesystem::path& package) {
    const std::string tool = HOURLOOM_OSSLSIGNCODE;
    const std::string ca_file = HOURLOOM_SYSTEM_CA_FILE;

    // osslsigncode writes only to a file that does not exist yet: a private folder holds it.
    auto folder = create_temp_folder("hourloom-signature-");
    if (!folder) return unchecked(folder.error());
    const std::filesystem::path signature = *folder / "signature.p7s";
    const std::filesystem::path log = *folder / "verify.log";
    struct Cleanup {
        std::filesystem::path folder;
        ~Cleanup() {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
    } cleanup{*folder};

    auto extracted = linux_spawn::run_quietly(
        tool, {"extract-signature", "-in", package.native(), "-out", signature.native()});
    if (!extracted) return unchecked(extracted.error());
    if (*extracted != 0) return {SignatureStatus::no_signature, {}, {}};

    auto bytes = read_regular_file(signature);
    if (!bytes) return invalid();
    auto signer = sole_signer_common_name(bytes_of(*bytes));
    if (!signer) return invalid();

    const std::vector<std::string> verify = {"verify", "-CAfile", ca_file, "-TSA-CAfile", ca_file,
                                             "-in", package.native()};
    auto verified = linux_spawn::run_logged(tool, verify, log.native());
    if (!verified) return unchecked(verified.error());
    if (*verified == 0) return {SignatureStatus::verified, *signer, {}};

    // Newer osslsigncode versions also fetch the certificates' revocation lists and fail when
    // one cannot be had. Verifying again without them tells that case from a broken signature;
    // a list that was read and names the certificate stays a refusal of the signature itself.
    auto report = read_regular_file(log);
    if (report && report->find("certificate revoked") != std::string::npos) return invalid();
    std::vector<std::string> without_lists = verify;
    without_lists.insert(without_lists.end() - 2, "-ignore-crl");
    auto rechecked = linux_spawn::run_quietly(tool, without_lists);
    if (rechecked && *rechecked == 0) return {SignatureStatus::revocation_unknown, {}, {}};
    return invalid();
}

}  // namespace hourloom::platform
