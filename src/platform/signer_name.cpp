/*
 * The common name is taken from a DER X.501 Name by a small reader that splits a byte span into
 * tag and content elements without copying. single_common_name walks the Name's SEQUENCE of SETs
 * of attribute SEQUENCEs, each an OID followed by a value. Any structural mismatch fails the whole
 * name. directory_string turns the one common-name value into UTF-8 from one of five string types,
 * checking each, so malformed text yields nothing rather than garbled output.
 */
#include "platform/signer_name.hpp"

#include <algorithm>
#include <vector>

#include "base/text.hpp"

namespace hourloom::platform {
namespace {

using Bytes = std::span<const std::uint8_t>;

namespace tag {
// Universal tag numbers; SEQUENCE and SET include the constructed bit, 0x10|0x20 and 0x11|0x20.
constexpr std::uint8_t oid = 0x06, utf8 = 0x0C, printable = 0x13, ia5 = 0x16, universal = 0x1C,
                       bmp = 0x1E, sequence = 0x30, set = 0x31;
}

// 2.5.4.3
constexpr std::uint8_t common_name_oid[] = {0x55, 0x04, 0x03};

struct Element {
    std::uint8_t tag = 0;
    // The content is a view into the reader's input, so that input must outlive the element.
    Bytes content;  // the value bytes
};

// Reads consecutive DER elements (one-byte tags, definite lengths).
class Reader {
public:
    explicit Reader(Bytes data) : data_(data) {}
    bool at_end() const { return pos_ == data_.size(); }

    // An element needs at least a tag byte and a length byte. A high tag number (low five bits all
    // set) is refused, and so are the indefinite length 0x80 (count 0) and lengths of more than
    // four bytes. For example, 82 01 2C gives a length of 0x012C = 300.
    std::optional<Element> next() {
        if (data_.size() - pos_ < 2) return std::nullopt;
        std::uint8_t t = data_[pos_++];
        if ((t & 0x1F) == 0x1F) return std::nullopt;
        std::size_t length = data_[pos_++];
        if (length & 0x80) {
            std::size_t count = length & 0x7F;
            if (count == 0 || count > 4 || data_.size() - pos_ < count) return std::nullopt;
            length = 0;
            for (std::size_t i = 0; i < count; ++i) length = (length << 8) | data_[pos_++];
        }
        // Each check subtracts pos_ from the size rather than adding to pos_, so a declared length
        // near the top of the range cannot wrap around.
        if (data_.size() - pos_ < length) return std::nullopt;
        Element element{t, data_.subspan(pos_, length)};
        pos_ += length;
        return element;
    }

    // The next element, which must carry the tag.
    std::optional<Element> expect(std::uint8_t t) {
        auto element = next();
        if (!element || element->tag != t) return std::nullopt;
        return element;
    }

private:
    Bytes data_;
    std::size_t pos_ = 0;
};

// The lengths are compared too, so a prefix does not match.
bool equal(Bytes a, Bytes b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

// BMPString is big-endian UTF-16, and a surrogate pair is joined. The whole value gives nothing
// for an odd length, a lone low surrogate, a high surrogate followed by a non-low unit, or a high
// surrogate with no unit after it.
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

// UniversalString is big-endian UTF-32, four bytes per code point; values above U+10FFFF or in the
// surrogate range give nothing.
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
            // PrintableString and IA5String must be seven-bit, which makes them valid UTF-8 as
            // they stand.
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

}  // namespace

std::optional<std::string> single_common_name(Bytes name_der) {
    Reader whole(name_der);
    // The Name must be exactly one SEQUENCE with nothing after it.
    auto name = whole.expect(tag::sequence);
    if (!name || !whole.at_end()) return std::nullopt;
    std::optional<std::string> found;
    int count = 0;
    Reader rdns(name->content);
    while (!rdns.at_end()) {
        // A relative distinguished name is a SET that may hold several attributes, so each one is
        // visited.
        auto rdn = rdns.expect(tag::set);
        if (!rdn) return std::nullopt;
        Reader attributes(rdn->content);
        while (!attributes.at_end()) {
            auto attribute = attributes.expect(tag::sequence);
            if (!attribute) return std::nullopt;
            Reader parts(attribute->content);
            auto type = parts.expect(tag::oid);
            // The value is read only when the OID was present, and an attribute with further parts
            // after its value fails the whole name.
            auto value = type ? parts.next() : std::nullopt;
            if (!value || !parts.at_end()) return std::nullopt;
            // Attributes other than the common name are skipped once they are found well formed.
            if (!equal(type->content, common_name_oid)) continue;
            // Every common name is counted even when its value cannot be decoded. A second one
            // therefore makes the result nothing, and a single undecodable one leaves `found`
            // empty.
            ++count;
            found = directory_string(*value);
        }
    }
    // No common name gives nothing, and so do two, whether they sit in one RDN or in two.
    if (count != 1) return std::nullopt;
    return found;
}

}  // namespace hourloom::platform
