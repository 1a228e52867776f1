/*
 * Test fixtures for package signing. minimal_msi builds a tiny compound file to serve as the
 * unsigned package, shell_quoted and run_command run openssl and osslsigncode with their output
 * discarded, and TestPki keeps keys, certificates, configs, packages and signatures in folder_
 * under the names passed in. Calls depend on order. A CA from make_ca must exist before
 * make_signer names it. make_twin needs the certificate and .cnf of the signer it copies.
 * signature_of needs the package written under that name by signed_package,
 * package_with_certificate or nested_package.
 */
#include "signing_fixture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "app/settings.hpp"

namespace hourloom::testing {

std::string minimal_msi() {
    // The file is three 512-byte blocks: the header at 0, the FAT block at 512 and the directory
    // block at 1024.
    std::string file(std::size_t{3} * 512, '\0');
    auto put16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(&file[at], &v, 2); };
    auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&file[at], &v, 4); };
    const std::uint32_t free_sector = 0xFFFFFFFF, end_of_chain = 0xFFFFFFFE, fat_sector = 0xFFFFFFFD;
    std::memcpy(&file[0], "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    put16(24, 0x3E), put16(26, 3), put16(28, 0xFFFE), put16(30, 9), put16(32, 6);
    put32(44, 1), put32(48, 1), put32(56, 0x1000), put32(60, end_of_chain), put32(68, end_of_chain);
    put32(76, 0);  // the one FAT sector is sector 0
    for (int i = 1; i < 109; ++i) put32(76 + 4 * i, free_sector);
    // FAT entry 0 marks its own block as a FAT block, entry 1 ends the directory's one-block
    // chain, and entries 2 to 127 are free.
    put32(512, fat_sector), put32(516, end_of_chain);
    for (int i = 2; i < 128; ++i) put32(512 + 4 * i, free_sector);
    const std::size_t root = 1024;
    const char16_t name[] = u"Root Entry";
    std::memcpy(&file[root], name, sizeof(name));
    // The stored length counts bytes including the terminator: "Root Entry" is 10 characters plus
    // NUL, giving 11 × 2 = 22.
    put16(root + 64, sizeof(name));
    file[root + 66] = 5;  // root storage
    file[root + 67] = 1;
    // The directory block holds four 128-byte entries. In each, the three 32-bit fields starting
    // at offset 68 are set to free_sector.
    for (std::size_t entry = 0; entry < 4; ++entry) {
        for (std::size_t field = 0; field < 3; ++field) put32(root + entry * 128 + 68 + field * 4, free_sector);
    }
    std::memcpy(&file[root + 80], "\x84\x10\x0C\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 16);
    put32(root + 116, end_of_chain);
    return file;
}

std::string shell_quoted(const std::filesystem::path& path) {
    std::string out = "'";
    // Each single quote becomes '\'' (close the quote, add an escaped quote, reopen), so a path
    // with a quote is passed as one word: it's becomes 'it'\''s'.
    for (char c : path.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Both stdout and stderr are discarded. The result is true only when the shell command exits with
// status 0.
bool run_command(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

namespace {

// A failing ASSERT here ends only this helper. The calling test continues but is already marked as
// failed.
void run_or_fail(const std::string& command) { ASSERT_TRUE(run_command(command)) << command; }

}  // namespace

void TestPki::make_ca(const std::string& name) {
    // The CA is self-signed, valid for 2 days, has an unencrypted key, and carries the
    // basicConstraints and keyUsage it needs to issue certificates and revocation lists.
    run_or_fail("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -keyout " + shell_quoted(key(name)) + " -out " +
                shell_quoted(cert(name)) + " -subj '/CN=" + name +
                "' -addext 'basicConstraints=critical,CA:TRUE' -addext 'keyUsage=critical,keyCertSign,cRLSign'");
}

void TestPki::make_signer(const std::string& name, const std::string& subject, const std::string& ca,
                          const std::string& crl_url) {
    {
        std::ofstream file(folder_ / (name + ".cnf"));
        // The [leaf] section is what issue applies through -extensions leaf. The CRL distribution
        // point is added only when a URL is given.
        file << "[leaf]\nbasicConstraints=critical,CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                "extendedKeyUsage=codeSigning\nsubjectKeyIdentifier=hash\nauthorityKeyIdentifier=keyid\n";
        if (!crl_url.empty()) file << "crlDistributionPoints=URI:" << crl_url << "\n";
    }
    // -CAcreateserial lets openssl create the CA's serial file on first use, so serial numbers
    // come from there.
    issue(name, subject, ca, "-CAcreateserial");
}

void TestPki::make_twin(const std::string& name, const std::string& subject, const std::string& ca,
                        const std::string& of) {
    // The twin is issued by the same CA under the serial of `of`, giving two certificates with
    // equal issuer and serial.
    const auto serial_file = folder_ / (of + ".serial");
    // "serial=<hex>" on one line.
    ASSERT_EQ(std::system(("openssl x509 -noout -serial -in " + shell_quoted(cert(of)) + " > " +
                           shell_quoted(serial_file))
                              .c_str()),
              0);
    std::string line = read_whole_file(serial_file).value_or(std::string());
    ASSERT_EQ(line.rfind("serial=", 0), 0u) << line;
    // Seven characters skip "serial=", and the line ending is cut off. The remaining hex digits
    // receive a 0x prefix for -set_serial.
    line = line.substr(7, line.find_first_of("\r\n") - 7);
    // The twin reuses the signer's extension config, so the two certificates differ only in
    // subject and key.
    std::filesystem::copy_file(folder_ / (of + ".cnf"), folder_ / (name + ".cnf"),
                               std::filesystem::copy_options::overwrite_existing);
    issue(name, subject, ca, "-set_serial 0x" + line);
}

void TestPki::issue(const std::string& name, const std::string& subject, const std::string& ca,
                    const std::string& serial_option) {
    const auto request = folder_ / (name + ".csr");
    // A new key and a request for the given subject are made first. The CA then signs the request
    // with the [leaf] section from name.cnf, which must already exist.
    run_or_fail("openssl req -newkey rsa:2048 -nodes -keyout " + shell_quoted(key(name)) + " -out " +
                shell_quoted(request) + " -subj " + shell_quoted(subject));
    run_or_fail("openssl x509 -req -days 2 -in " + shell_quoted(request) + " -CA " + shell_quoted(cert(ca)) +
                " -CAkey " + shell_quoted(key(ca)) + " " + serial_option + " -out " + shell_quoted(cert(name)) +
                " -extfile " + shell_quoted(folder_ / (name + ".cnf")) + " -extensions leaf");
}

// A minimal openssl ca state lives in "<ca> revocations". index.txt is truncated and crlnumber
// reset to 01 on every call, so the list names only the certificates revoked in this call.
std::string TestPki::revocation_list(const std::string& ca, const std::vector<std::string>& revoked) {
    const auto state = folder_ / (ca + " revocations");
    std::filesystem::create_directories(state);
    std::ofstream(state / "index.txt").close();
    std::ofstream(state / "crlnumber") << "01\n";
    const auto config = state / "ca.cnf";
    std::ofstream(config) << "[ca]\ndefault_ca=test\n[test]\ndatabase=" << (state / "index.txt").string()
                          << "\ncrlnumber=" << (state / "crlnumber").string()
                          << "\ndefault_md=sha256\ndefault_crl_days=2\ncertificate=" << cert(ca).string()
                          << "\nprivate_key=" << key(ca).string() << "\n";
    for (const std::string& name : revoked) {
        // These commands use run_command rather than run_or_fail, so a failure is only seen when
        // the DER list is missing, which yields an empty string.
        run_command("openssl ca -batch -config " + shell_quoted(config) + " -revoke " + shell_quoted(cert(name)));
    }
    const auto pem = state / "list.pem", der = state / "list.crl";
    run_command("openssl ca -batch -config " + shell_quoted(config) + " -gencrl -out " + shell_quoted(pem));
    run_command("openssl crl -in " + shell_quoted(pem) + " -outform DER -out " + shell_quoted(der));
    auto bytes = read_whole_file(der);
    EXPECT_TRUE(bytes) << "no revocation list of " << ca;
    return bytes.value_or(std::string());
}

void TestPki::sign(const std::string& signer, const std::filesystem::path& in, const std::filesystem::path& out,
                   bool nest, const std::string& extra) {
    // The old output is removed first, so a failed signing cannot leave an earlier file to be
    // read.
    std::filesystem::remove(out);
    // With nest, the signature is added to the input's existing one. With extra, that certificate
    // is added to the signature block through -ac.
    run_or_fail("osslsigncode sign" + std::string(nest ? " -nest" : "") + " -certs " + shell_quoted(cert(signer)) +
                " -key " + shell_quoted(key(signer)) + (extra.empty() ? "" : " -ac " + shell_quoted(cert(extra))) +
                " -in " + shell_quoted(in) + " -out " + shell_quoted(out));
}

std::filesystem::path TestPki::unsigned_package() {
    // Each call rewrites unsigned.msi with the same bytes.
    auto in = folder_ / "unsigned.msi";
    std::ofstream(in, std::ios::binary) << minimal_msi();
    return in;
}

std::string TestPki::signed_package(const std::string& signer) {
    sign(signer, unsigned_package(), package(signer), false);
    return read_whole_file(package(signer)).value_or(std::string());
}

std::string TestPki::package_with_certificate(const std::string& signer, const std::string& extra) {
    const auto out = package(signer + " with " + extra);
    sign(signer, unsigned_package(), out, false, extra);
    return read_whole_file(out).value_or(std::string());
}

std::string TestPki::nested_package(const std::string& primary, const std::string& nested) {
    // The primary package is signed first. Its result is then signed again under "primary+nested",
    // the name signature_of expects.
    signed_package(primary);
    const auto out = package(primary + "+" + nested);
    sign(nested, package(primary), out, true);
    return read_whole_file(out).value_or(std::string());
}

std::string TestPki::signature_of(const std::string& package_name) {
    const auto out = folder_ / (package_name + ".p7s");
    // Removing the old .p7s keeps a failed extraction from returning the previous signature.
    std::filesystem::remove(out);
    run_or_fail("osslsigncode extract-signature -in " + shell_quoted(package(package_name)) + " -out " +
                shell_quoted(out));
    return read_whole_file(out).value_or(std::string());
}

}  // namespace hourloom::testing
