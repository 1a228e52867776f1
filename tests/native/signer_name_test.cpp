// Reading the signer's common name from DER: the rule the update check compares with.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/path_text.hpp"
#include "platform/regular_file.hpp"
#include "platform/signer_name.hpp"
#ifndef _WIN32
#include "platform/linux/primary_signer.hpp"
#include "signing_fixture.hpp"
#include "test_support.hpp"
#endif

namespace hourloom::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes der(std::uint8_t tag, const Bytes& content) {
    Bytes out{tag};
    if (content.size() < 0x80) {
        out.push_back(static_cast<std::uint8_t>(content.size()));
    } else {
        out.push_back(0x82);
        out.push_back(static_cast<std::uint8_t>(content.size() >> 8));
        out.push_back(static_cast<std::uint8_t>(content.size()));
    }
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

const Bytes cn_oid = {0x06, 0x03, 0x55, 0x04, 0x03};
const Bytes o_oid = {0x06, 0x03, 0x55, 0x04, 0x0A};

Bytes attribute(const Bytes& oid, std::uint8_t string_tag, const Bytes& value) {
    return der(0x30, cat({oid, der(string_tag, value)}));
}

Bytes name(std::initializer_list<Bytes> rdns) {
    Bytes content;
    for (const Bytes& rdn : rdns) content = cat({content, der(0x31, rdn)});
    return der(0x30, content);
}

std::optional<std::string> common_name(const Bytes& bytes) { return single_common_name(bytes); }

TEST(SignerNameTest, TheOneCommonNameOfASubject) {
    const Bytes publisher = text("Hourloom Software");
    EXPECT_EQ(common_name(name({attribute(o_oid, 0x0C, text("Firma")), attribute(cn_oid, 0x0C, publisher)})),
              "Hourloom Software");
    EXPECT_EQ(common_name(name({attribute(cn_oid, 0x13, publisher)})), "Hourloom Software");
    // BMPString (UTF-16 big-endian) with an umlaut and a character outside the BMP.
    EXPECT_EQ(common_name(name({attribute(cn_oid, 0x1E, {0x00, 'M', 0x00, 0xFC, 0xD8, 0x3D, 0xDE, 0x00})})),
              "M\xC3\xBC\xF0\x9F\x98\x80");

    // A value that merely reads like a common name in printed form is not one.
    EXPECT_EQ(common_name(name({attribute(o_oid, 0x0C, text("x/CN=Hourloom Software"))})), std::nullopt);
    // Two common names (in one RDN or in two) are ambiguous.
    EXPECT_EQ(common_name(name({attribute(cn_oid, 0x0C, publisher), attribute(cn_oid, 0x0C, text("Evil"))})),
              std::nullopt);
    EXPECT_EQ(common_name(name({cat({attribute(cn_oid, 0x0C, publisher), attribute(cn_oid, 0x0C, publisher)})})),
              std::nullopt);
    // Encodings that are not text, invalid UTF-8, a lone surrogate, broken or trailing bytes.
    EXPECT_EQ(common_name(name({attribute(cn_oid, 0x04, publisher)})), std::nullopt);
    EXPECT_EQ(common_name(name({attribute(cn_oid, 0x0C, {0xC3, 0x28})})), std::nullopt);
    EXPECT_EQ(common_name(name({attribute(cn_oid, 0x1E, {0xD8, 0x3D})})), std::nullopt);
    Bytes whole = name({attribute(cn_oid, 0x0C, publisher)});
    EXPECT_EQ(common_name(Bytes(whole.begin(), whole.end() - 1)), std::nullopt);
    EXPECT_EQ(common_name(cat({whole, {0x00}})), std::nullopt);
    EXPECT_EQ(common_name({}), std::nullopt);
}

#ifndef _WIN32
// What the extracted signature of a package says about its signer.
TEST(SignerNameTest, OnlyASoleSignatureNamesItsSigner) {
    hourloom::testing::ScratchDir dir;
    hourloom::testing::TestPki pki(dir.path());
    pki.make_ca("Root");
    pki.make_signer("publisher", "/O=Firma/CN=Hourloom Software", "Root");
    pki.make_signer("other", "/CN=Fremde Software GmbH", "Root");
    pki.signed_package("publisher");
    pki.nested_package("publisher", "other");
    // A further certificate in the block is harmless, unless it has the signer's issuer and serial.
    pki.make_twin("twin", "/CN=Fremde Software GmbH", "Root", "publisher");
    pki.package_with_certificate("publisher", "other");
    pki.package_with_certificate("publisher", "twin");
    // Two signers side by side in one SignedData, as S/MIME makes them.
    const auto content = dir / "content.txt", two = dir / "two.p7s";
    std::ofstream(content) << "x";
    ASSERT_TRUE(hourloom::testing::run_command(
        "openssl smime -sign -binary -nodetach -outform DER -in " + hourloom::testing::shell_quoted(content) +
        " -signer " + hourloom::testing::shell_quoted(pki.cert("publisher")) + " -inkey " +
        hourloom::testing::shell_quoted(pki.key("publisher")) + " -signer " +
        hourloom::testing::shell_quoted(pki.cert("other")) + " -inkey " +
        hourloom::testing::shell_quoted(pki.key("other")) + " -out " + hourloom::testing::shell_quoted(two)));

    auto signer = [](const std::string& der) {
        return sole_signer_common_name(std::span(reinterpret_cast<const std::uint8_t*>(der.data()), der.size()));
    };
    const std::string single = pki.signature_of("publisher");
    EXPECT_EQ(signer(single), "Hourloom Software");
    EXPECT_EQ(signer(pki.signature_of("publisher+other")), std::nullopt);
    EXPECT_EQ(signer(pki.signature_of("publisher with other")), "Hourloom Software");
    EXPECT_EQ(signer(pki.signature_of("publisher with twin")), std::nullopt);
    EXPECT_EQ(signer(platform::read_regular_file(two).value()), std::nullopt);
    EXPECT_EQ(signer(single.substr(0, single.size() / 2)), std::nullopt);
    EXPECT_EQ(signer(std::string("\x30\x03\x06\x01\x2A", 5)), std::nullopt);  // no SignedData
    EXPECT_EQ(signer(""), std::nullopt);
}
#endif

TEST(PathTextTest, InvalidUtf8BecomesOneReplacementPerMaximalPart) {
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        std::string bytes, expected;
    } cases[] = {
        {"C:\\Daten\\ä€\xF0\x9F\x98\x80", "C:\\Daten\\ä€\xF0\x9F\x98\x80"},
        {"a\xFF"
         "b",
         "a" + r + "b"},
        {"\xF0\x9F\x98", r},  // a cut 4-byte sequence
        {"\xF0\x9F\x98"
         "x",
         r + "x"},
        {"\xE0\x80", r + r},          // overlong start
        {"\xED\xA0\x80", r + r + r},  // a surrogate
        {"\xC3", r},
        {"\x80\x80", r + r},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8_lossy(c.bytes), c.expected) << c.bytes;
}

}  // namespace
}  // namespace hourloom::platform
