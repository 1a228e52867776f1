// WinVerifyTrust on programs signed with test certificates (made by scripts/test-windows.sh and
// named by HOURLOOM_SIGNATURE_FIXTURES); the test root is trusted for the current user meanwhile.
// windows.h first: the other Windows headers build on its types.
#include <windows.h>

#include <wincrypt.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/signature_check.hpp"

namespace hourloom::platform {
namespace {

namespace fs = std::filesystem;

// The test root in the current user's Root store for the life of the object.
class TrustedTestRoot {
public:
    explicit TrustedTestRoot(const fs::path& der_file) {
        std::ifstream in(der_file, std::ios::binary);
        std::vector<BYTE> der((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        store_ = ::CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
        if (store_ == nullptr ||
            !::CertAddEncodedCertificateToStore(store_, X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()),
                                                CERT_STORE_ADD_REPLACE_EXISTING, &added_)) {
            throw std::runtime_error("cannot trust the test root");
        }
    }
    ~TrustedTestRoot() {
        if (added_) ::CertDeleteCertificateFromStore(added_);  // also frees the context
        if (store_) ::CertCloseStore(store_, 0);
    }

private:
    HCERTSTORE store_ = nullptr;
    PCCERT_CONTEXT added_ = nullptr;
};

class WindowsSignature : public ::testing::Test {
protected:
    void SetUp() override {
        const char* folder = std::getenv("HOURLOOM_SIGNATURE_FIXTURES");
        if (folder == nullptr || !fs::exists(fs::path(folder) / "root.der")) {
            GTEST_FAIL() << "HOURLOOM_SIGNATURE_FIXTURES names no fixtures (run scripts/test-windows.sh)";
        }
        fixtures = folder;
    }
    fs::path fixtures;
};

TEST_F(WindowsSignature, UnsignedProgramHasNoSignature) {
    SignatureCheck check = check_package_signature(fixtures / "unsigned.exe");
    EXPECT_EQ(check.status, SignatureStatus::no_signature);
    EXPECT_EQ(check.signer, "");
}

TEST_F(WindowsSignature, UntrustedRootDoesNotVerify) {
    SignatureCheck check = check_package_signature(fixtures / "signed.exe");
    EXPECT_NE(check.status, SignatureStatus::verified);
    EXPECT_EQ(check.signer, "");
}

TEST_F(WindowsSignature, TrustedSignerIsNamed) {
    TrustedTestRoot root(fixtures / "root.der");
    SignatureCheck publisher = check_package_signature(fixtures / "signed.exe");
    ASSERT_EQ(publisher.status, SignatureStatus::verified) << publisher.detail;
    EXPECT_EQ(publisher.signer, "Hourloom Software");
    SignatureCheck other = check_package_signature(fixtures / "other.exe");
    ASSERT_EQ(other.status, SignatureStatus::verified) << other.detail;
    EXPECT_EQ(other.signer, "Someone Else");
}

// The name is the primary signer's, the one WinVerifyTrust verified, never a nested signer's.
TEST_F(WindowsSignature, NestedSignatureDoesNotNameTheSigner) {
    TrustedTestRoot root(fixtures / "root.der");
    SignatureCheck check = check_package_signature(fixtures / "nested.exe");
    ASSERT_EQ(check.status, SignatureStatus::verified) << check.detail;
    EXPECT_EQ(check.signer, "Someone Else");
}

TEST_F(WindowsSignature, ChangedProgramDoesNotVerify) {
    TrustedTestRoot root(fixtures / "root.der");
    SignatureCheck check = check_package_signature(fixtures / "tampered.exe");
    EXPECT_EQ(check.status, SignatureStatus::invalid);
    EXPECT_EQ(check.signer, "");
}

}  // namespace
}  // namespace hourloom::platform
