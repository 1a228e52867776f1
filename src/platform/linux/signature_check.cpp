// Authenticode on Linux: osslsigncode verifies the package against the system CA store; the
// signer's name is then read from the extracted signature itself.
#include <string>
#include <vector>

#include "lib/settings.hpp"
#include "platform/linux/spawn.hpp"
#include "platform/signature_check.hpp"
#include "platform/signer_name.hpp"
#include "platform/temp_file.hpp"

// Where the verifier and the trusted roots lie; a packager may point them elsewhere at build time.
#ifndef HOURLOOM_OSSLSIGNCODE
#define HOURLOOM_OSSLSIGNCODE "/usr/bin/osslsigncode"
#endif
#ifndef HOURLOOM_SYSTEM_CA_FILE
#define HOURLOOM_SYSTEM_CA_FILE "/etc/ssl/certs/ca-certificates.crt"
#endif

namespace hourloom::platform {
namespace {

SignatureCheck unchecked(std::string detail) {
    return {SignatureStatus::unchecked, {}, std::move(detail)};
}

}  // namespace

SignatureCheck check_package_signature(const std::filesystem::path& package) {
    const std::string tool = HOURLOOM_OSSLSIGNCODE;
    const std::string ca_file = HOURLOOM_SYSTEM_CA_FILE;

    // osslsigncode writes only to a file that does not exist yet: a private folder holds it.
    auto folder = create_temp_folder("hourloom-signature-");
    if (!folder) return unchecked(folder.error());
    const std::filesystem::path signature = *folder / "signature.p7s";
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

    auto verified = linux_spawn::run_quietly(
        tool, {"verify", "-CAfile", ca_file, "-TSA-CAfile", ca_file, "-in", package.native()});
    if (!verified) return unchecked(verified.error());
    if (*verified != 0) return {SignatureStatus::invalid, {}, {}};

    auto bytes = read_whole_file(signature);
    if (!bytes) return {SignatureStatus::invalid, {}, {}};
    auto signer = pkcs7_signer_common_name(std::span(
        reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    if (!signer) return {SignatureStatus::invalid, {}, {}};
    return {SignatureStatus::verified, *signer, {}};
}

}  // namespace hourloom::platform
