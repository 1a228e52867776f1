#include "platform/linux/primary_signer.hpp"

#include <openssl/asn1.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include <climits>
#include <memory>
#include <vector>

#include "platform/signer_name.hpp"

namespace hourloom::platform {
namespace {

struct Pkcs7Free {
    void operator()(PKCS7* p) const { PKCS7_free(p); }
};
struct ObjectFree {
    void operator()(ASN1_OBJECT* o) const { ASN1_OBJECT_free(o); }
};
struct SignersFree {
    void operator()(STACK_OF(X509) * s) const { sk_X509_free(s); }  // the certificates stay p7's
};

// SPC_NESTED_SIGNATURE_OBJID: how Authenticode attaches a further signature to the primary one.
constexpr const char* nested_signature_oid = "1.3.6.1.4.1.311.2.4.1";

bool carries_nested_signature(PKCS7_SIGNER_INFO* signer) {
    const STACK_OF(X509_ATTRIBUTE)* attributes = PKCS7_get_attributes(signer);
    if (!attributes) return false;
    std::unique_ptr<ASN1_OBJECT, ObjectFree> nested(OBJ_txt2obj(nested_signature_oid, 1));
    if (!nested) return true;  // cannot tell: count it as present
    for (int i = 0; i < sk_X509_ATTRIBUTE_num(attributes); ++i) {
        X509_ATTRIBUTE* attribute = sk_X509_ATTRIBUTE_value(attributes, i);
        if (OBJ_cmp(X509_ATTRIBUTE_get0_object(attribute), nested.get()) == 0) return true;
    }
    return false;
}

// The verifier picks the signer's certificate by issuer and serial number; a second certificate
// that matches as well would leave open which of the two it used.
bool signer_certificate_is_unique(PKCS7* p7, X509* signer) {
    STACK_OF(X509)* certificates = p7->d.sign->cert;
    int matches = 0;
    for (int i = 0; i < sk_X509_num(certificates); ++i) {
        X509* candidate = sk_X509_value(certificates, i);
        if (X509_NAME_cmp(X509_get_issuer_name(candidate), X509_get_issuer_name(signer)) == 0 &&
            ASN1_INTEGER_cmp(X509_get0_serialNumber(candidate), X509_get0_serialNumber(signer)) == 0) {
            ++matches;
        }
    }
    return matches == 1;
}

// The same rule for the name as on Windows: read from the subject's DER form.
std::optional<std::string> subject_common_name(X509* certificate) {
    unsigned char* der = nullptr;
    int length = i2d_X509_NAME(X509_get_subject_name(certificate), &der);
    if (length <= 0) return std::nullopt;
    std::optional<std::string> name =
        single_common_name(std::span<const std::uint8_t>(der, static_cast<std::size_t>(length)));
    OPENSSL_free(der);
    return name;
}

}  // namespace

std::optional<std::string> sole_signer_common_name(std::span<const std::uint8_t> signature_der) {
    // libcurl shares the thread's error queue; a failed parse must leave nothing in it.
    struct ClearErrors {
        ~ClearErrors() { ERR_clear_error(); }
    } clear_errors;
    if (signature_der.empty() || signature_der.size() > static_cast<std::size_t>(LONG_MAX)) return std::nullopt;
    const unsigned char* cursor = signature_der.data();
    std::unique_ptr<PKCS7, Pkcs7Free> p7(d2i_PKCS7(nullptr, &cursor, static_cast<long>(signature_der.size())));
    if (!p7 || !PKCS7_type_is_signed(p7.get()) || !p7->d.sign) return std::nullopt;

    STACK_OF(PKCS7_SIGNER_INFO)* infos = PKCS7_get_signer_info(p7.get());
    if (!infos || sk_PKCS7_SIGNER_INFO_num(infos) != 1) return std::nullopt;
    if (carries_nested_signature(sk_PKCS7_SIGNER_INFO_value(infos, 0))) return std::nullopt;

    std::unique_ptr<STACK_OF(X509), SignersFree> signers(PKCS7_get0_signers(p7.get(), nullptr, 0));
    if (!signers || sk_X509_num(signers.get()) != 1) return std::nullopt;
    X509* signer = sk_X509_value(signers.get(), 0);
    if (!signer || !signer_certificate_is_unique(p7.get(), signer)) return std::nullopt;
    return subject_common_name(signer);
}

}  // namespace hourloom::platform
