#pragma once
// Certificates made at test time with openssl, and update packages signed with osslsigncode.
#include <filesystem>
#include <string>
#include <vector>

namespace hourloom::testing {

// The smallest Windows Installer package: a compound file with an empty root storage.
std::string minimal_msi();

// The path in single quotes for sh.
std::string shell_quoted(const std::filesystem::path& path);

// Runs the shell command, its output discarded; false when it fails.
bool run_command(const std::string& command);

class TestPki {
public:
    explicit TestPki(const std::filesystem::path& folder) : folder_(folder) {}

    void make_ca(const std::string& name);
    // A code-signing certificate issued by `ca`; with `crl_url` it names that revocation list.
    void make_signer(const std::string& name, const std::string& subject, const std::string& ca,
                     const std::string& crl_url = {});
    // A code-signing certificate issued by `ca` that carries the serial number of `of`, another
    // certificate of `ca`: the same issuer and serial, so it matches the signer info of `of`.
    void make_twin(const std::string& name, const std::string& subject, const std::string& ca, const std::string& of);
    // The revocation list of `ca` (DER), naming the certificates `revoked`.
    std::string revocation_list(const std::string& ca, const std::vector<std::string>& revoked);

    // minimal_msi() signed by `signer`; kept as <signer>.msi.
    std::string signed_package(const std::string& signer);
    // minimal_msi() signed by `signer`, with the certificate `extra` added to the signature block;
    // kept as "<signer> with <extra>.msi".
    std::string package_with_certificate(const std::string& signer, const std::string& extra);
    // Signed by `primary`, with a second signature of `nested` attached inside the first.
    std::string nested_package(const std::string& primary, const std::string& nested);
    // The extracted signature (DER) of a package made above.
    std::string signature_of(const std::string& package_name);

    std::filesystem::path cert(const std::string& name) const { return folder_ / (name + ".pem"); }
    std::filesystem::path key(const std::string& name) const { return folder_ / (name + ".key"); }
    std::filesystem::path package(const std::string& name) const { return folder_ / (name + ".msi"); }

private:
    void sign(const std::string& signer, const std::filesystem::path& in, const std::filesystem::path& out,
              bool nest, const std::string& extra = {});
    void issue(const std::string& name, const std::string& subject, const std::string& ca,
               const std::string& serial_option);
    std::filesystem::path unsigned_package();

    std::filesystem::path folder_;
};

}  // namespace hourloom::testing
