#include "platform/signer_name.hpp"

#include <algorithm>
#include <vector>

#include "lib/text.hpp"

namespace hourloom::platform {
namespace {

using Bytes = std::span<const std::uint8_t>;

namespace tag {
constexpr std::uint8_t integer = 0x02, oid = 0x06, utf8 = 0x0C, printable = 0x13, ia5 = 0x16,
                       universal = 0x1C, bmp = 0x1E, sequence = 0x30, set = 0x31,
                       context0 = 0xA0, context1 = 0xA1;
}

// 2.5.4.3 and 1.2.840.113549.1.7.2
constexpr std::uint8_t common_name_oid[] = {0x55, 0x04, 0x03};
constexpr std::uint8_t signed_data_oid[] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x07, 0x02};

struct Element {
    std::uint8_t tag = 0;
    Bytes content;  // the value bytes
    Bytes whole;    // tag, length and value
};

// Reads consecutive DER elements (one-byte tags, definite lengths).
class Reader {
public:
    explicit Reader(Bytes data) : data_(data) {}
    bool at_end() const { return pos_ == data_.size(); }

    std::optional<Element> next() {
        if (data_.size() - pos_ < 2) return std::nullopt;
        std::size_t start = pos_;
        std::uint8_t t = data_[pos_++];
        if ((t & 0x1F) == 0x1F) return std::nullopt;
        std::size_t length = data_[pos_++];
        if (length & 0x80) {
            std::size_t count = length & 0x7F;
            if (count == 0 || count > 4 || data_.size() - pos_ < count) return std::nullopt;
            length = 0;
            for (std::size_t i = 0; i < count; ++i) length = (length << 8) | data_[pos_++];
        }
        if (data_.size() - pos_ < length) return std::nullopt;
        Element element{t, data_.subspan(pos_, length), data_.subspan(start, pos_ + length - start)};
        pos_ += length;
        return element;
    }

    // The next element, which must carry the tag.
    std::optional<Element> expect(std::uint8_t t) {
        auto element = next();
        if (!element || element->tag != t) return std::nullopt;
        return element;
    }

    // The next element when it carries the tag; otherwise nothing is consumed.
    std::optional<Element> optional(std::uint8_t t) {
        if (at_end() || data_[pos_] != t) return std::nullopt;
        return next();
    }

private:
    Bytes data_;
    std::size_t pos_ = 0;
};

bool equal(Bytes a, Bytes b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }


std::optional<std::string> utf16be_to_utf8(Bytes bytes) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        char32_t c = static_cast<char32_t>((bytes[i] << 8) | bytes[i + 1]);
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
            char32_t low = static_cast<char32_t>((bytes[i + 2] << 8) | bytes[i + 3]);
            if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            return std::nullopt;
        }
        append_utf8(out, c);
    }
    return out;
}

std::optional<std::string> utf32be_to_utf8(Bytes bytes) {
    if (bytes.size() % 4 != 0) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        char32_t c = (char32_t(bytes[i]) << 24) | (char32_t(bytes[i + 1]) << 16) |
                     (char32_t(bytes[i + 2]) << 8) | char32_t(bytes[i + 3]);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
        append_utf8(out, c);
    }
    return out;
}

std::optional<std::string> directory_string(const Element& value) {
    std::string_view text(reinterpret_cast<const char*>(value.content.data()), value.content.size());
    switch (value.tag) {
        case tag::utf8:
            if (utf8_problem(text)) return std::nullopt;
            return std::string(text);
        case tag::printable:
        case tag::ia5:
            if (std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; })) return std::nullopt;
            return std::string(text);
        case tag::bmp:
            return utf16be_to_utf8(value.content);
        case tag::universal:
            return utf32be_to_utf8(value.content);
        default:
            return std::nullopt;
    }
}

struct SignerId {
    Bytes issuer;  // the whole Name element
    Bytes serial;  // the INTEGER's content
};

struct CertificateNames {
    Bytes issuer;
    Bytes serial;
    Bytes subject;
};

// SignerInfo ::= SEQUENCE { version, issuerAndSerialNumber SEQUENCE { Name, INTEGER }, ... }
std::optional<SignerId> first_signer(const Element& signer_infos) {
    Reader infos(signer_infos.content);
    auto info = infos.expect(tag::sequence);
    if (!info) return std::nullopt;
    Reader fields(info->content);
    if (!fields.expect(tag::integer)) return std::nullopt;
    auto id = fields.expect(tag::sequence);
    if (!id) return std::nullopt;
    Reader parts(id->content);
    auto issuer = parts.expect(tag::sequence);
    auto serial = parts.expect(tag::integer);
    if (!issuer || !serial || !parts.at_end()) return std::nullopt;
    return SignerId{issuer->whole, serial->content};
}

// Certificate ::= SEQUENCE { tbsCertificate SEQUENCE { [0] version OPTIONAL, serialNumber,
//   signature, issuer, validity, subject, ... }, ... }
std::optional<CertificateNames> certificate_names(const Element& certificate) {
    Reader outer(certificate.content);
    auto tbs = outer.expect(tag::sequence);
    if (!tbs) return std::nullopt;
    Reader fields(tbs->content);
    fields.optional(tag::context0);
    auto serial = fields.expect(tag::integer);
    auto algorithm = serial ? fields.expect(tag::sequence) : std::nullopt;
    auto issuer = algorithm ? fields.expect(tag::sequence) : std::nullopt;
    auto validity = issuer ? fields.expect(tag::sequence) : std::nullopt;
    auto subject = validity ? fields.expect(tag::sequence) : std::nullopt;
    if (!subject) return std::nullopt;
    return CertificateNames{issuer->whole, serial->content, subject->whole};
}

}  // namespace

std::optional<std::string> single_common_name(Bytes name_der) {
    Reader whole(name_der);
    auto name = whole.expect(tag::sequence);
    if (!name || !whole.at_end()) return std::nullopt;
    std::optional<std::string> found;
    int count = 0;
    Reader rdns(name->content);
    while (!rdns.at_end()) {
        auto rdn = rdns.expect(tag::set);
        if (!rdn) return std::nullopt;
        Reader attributes(rdn->content);
        while (!attributes.at_end()) {
            auto attribute = attributes.expect(tag::sequence);
            if (!attribute) return std::nullopt;
            Reader parts(attribute->content);
            auto type = parts.expect(tag::oid);
            auto value = type ? parts.next() : std::nullopt;
            if (!value || !parts.at_end()) return std::nullopt;
            if (!equal(type->content, common_name_oid)) continue;
            ++count;
            found = directory_string(*value);
        }
    }
    if (count != 1) return std::nullopt;
    return found;
}

std::optional<std::string> pkcs7_signer_common_name(Bytes signed_data_der) {
    // ContentInfo ::= SEQUENCE { contentType, [0] EXPLICIT SignedData }
    Reader whole(signed_data_der);
    auto content_info = whole.expect(tag::sequence);
    if (!content_info) return std::nullopt;
    Reader info(content_info->content);
    auto type = info.expect(tag::oid);
    if (!type || !equal(type->content, signed_data_oid)) return std::nullopt;
    auto explicit_content = info.expect(tag::context0);
    if (!explicit_content) return std::nullopt;
    Reader wrapper(explicit_content->content);
    auto signed_data = wrapper.expect(tag::sequence);
    if (!signed_data) return std::nullopt;

    // SignedData ::= SEQUENCE { version, digestAlgorithms SET, contentInfo,
    //   [0] IMPLICIT certificates OPTIONAL, [1] IMPLICIT crls OPTIONAL, signerInfos SET }
    Reader fields(signed_data->content);
    if (!fields.expect(tag::integer) || !fields.expect(tag::set) || !fields.expect(tag::sequence)) {
        return std::nullopt;
    }
    auto certificates = fields.optional(tag::context0);
    fields.optional(tag::context1);
    auto signer_infos = fields.expect(tag::set);
    if (!certificates || !signer_infos) return std::nullopt;
    auto signer = first_signer(*signer_infos);
    if (!signer) return std::nullopt;

    // The verifier picks the signer's certificate by issuer and serial number; demanding exactly
    // one certificate with that serial rules out a second, differently encoded look-alike.
    std::optional<CertificateNames> match;
    int with_serial = 0;
    Reader set(certificates->content);
    while (!set.at_end()) {
        auto element = set.next();
        if (!element) return std::nullopt;
        if (element->tag != tag::sequence) continue;  // other certificate choices
        auto names = certificate_names(*element);
        if (!names) return std::nullopt;
        if (!equal(names->serial, signer->serial)) continue;
        ++with_serial;
        match = names;
    }
    if (with_serial != 1 || !equal(match->issuer, signer->issuer)) return std::nullopt;
    return single_common_name(match->subject);
}

}  // namespace hourloom::platform
