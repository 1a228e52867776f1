#include "ipc/json_writer.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace hourloom::ipc {
namespace {

// The longest number text: a sign, 17 digits, a point or "0.0000", and an exponent.
constexpr std::size_t max_number_length = 32;

// The fixed number format from shortest scientific digits: d[.ddd]e±x.
char* write_from_scientific(char* out, double magnitude) {
    char sci[32];
    char* end = std::to_chars(sci, sci + sizeof sci, magnitude, std::chars_format::scientific).ptr;
    char digits[20];
    int k = 0;
    const char* p = sci;
    for (; p < end && *p != 'e'; ++p) {
        if (*p != '.') digits[k++] = *p;
    }
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
    const int n = exponent + 1;  // value = 0.D x 10^n
    auto copy = [&out](const char* from, int count) {
        std::memcpy(out, from, static_cast<std::size_t>(count));
        out += count;
    };
    auto fill = [&out](char c, int count) {
        std::memset(out, c, static_cast<std::size_t>(count));
        out += count;
    };

    if (k <= n && n <= 16) {
        copy(digits, k);
        fill('0', n - k);
        copy(".0", 2);
    } else if (0 < n && n <= 16) {
        copy(digits, n);
        *out++ = '.';
        copy(digits + n, k - n);
    } else if (-5 < n && n <= 0) {
        copy("0.", 2);
        fill('0', -n);
        copy(digits, k);
    } else {
        *out++ = digits[0];
        if (k > 1) {
            *out++ = '.';
            copy(digits + 1, k - 1);
        }
        *out++ = 'e';
        out = std::to_chars(out, out + 8, n - 1).ptr;
    }
    return out;
}

// Hours and euros mostly have a few decimals. Below 1e9 a double's spacing is under 1.2e-7, so
// at most one integer N has N / 10^6 reading back as the magnitude m, and rounding m * 10^6 finds
// it. If it exists, N without its t trailing zeros, with 6 - t decimals, is the shortest round-trip
// form: it is the same quotient, a shorter form would be another such N, and with at most 15
// significant digits no other form of that length reads back as m. Below 1e-5 the reply uses the
// exponent form, so those go the long way.
char* write_few_decimals(char* out, double value) {
    const double magnitude = std::fabs(value);
    if (!(magnitude < 1e9) || (magnitude < 1e-5 && magnitude != 0.0)) return nullptr;
    const auto scaled = static_cast<std::uint64_t>(magnitude * 1e6 + 0.5);  // NOLINT(bugprone-incorrect-roundings): off by at most 0.2 before rounding, see above
    if (static_cast<double>(scaled) / 1e6 != magnitude) return nullptr;
    if (std::signbit(value)) *out++ = '-';
    out = std::to_chars(out, out + 20, scaled / 1000000).ptr;
    *out++ = '.';
    std::uint64_t fraction = scaled % 1000000;
    if (fraction == 0) {
        *out++ = '0';
        return out;
    }
    int decimals = 6;
    for (; fraction % 10 == 0; fraction /= 10) --decimals;
    for (int i = decimals - 1; i >= 0; --i, fraction /= 10) out[i] = static_cast<char>('0' + fraction % 10);
    return out + decimals;
}

// Writes the reply form of `value` at `out` (room for max_number_length) and returns the end.
char* write_json_number(char* out, double value) {
    if (!std::isfinite(value)) {
        std::memcpy(out, "null", 4);
        return out + 4;
    }
    if (char* end = write_few_decimals(out, value)) return end;
    // The shortest form picks plain notation for most other values, and then it is already the
    // reply's form, apart from ".0" after a whole number. Exponents, and whole numbers of more
    // than 16 digits, go the long way.
    char* end = std::to_chars(out, out + max_number_length, value).ptr;
    const std::string_view shortest(out, static_cast<std::size_t>(end - out));
    if (shortest.find('e') == std::string_view::npos) {
        if (shortest.find('.') != std::string_view::npos) return end;
        if (end - out - (out[0] == '-' ? 1 : 0) <= 16) {
            std::memcpy(end, ".0", 2);
            return end + 2;
        }
    }
    if (std::signbit(value)) *out++ = '-';
    return write_from_scientific(out, std::fabs(value));
}

constexpr bool needs_escape(unsigned char u) { return u < 0x20 || u == '"' || u == '\\'; }

// needs_escape for every byte, so that the common copy tests a byte without branching.
constexpr auto escape_table = [] {
    std::array<bool, 256> table{};
    for (int u = 0; u < 256; ++u) table[static_cast<std::size_t>(u)] = needs_escape(static_cast<unsigned char>(u));
    return table;
}();

// The escape of one byte that needs one, into `out` (room for 6); returns the end.
char* write_escape(char* out, unsigned char u) {
    static constexpr char hex[] = "0123456789abcdef";
    *out++ = '\\';
    switch (u) {
        case '"': *out++ = '"'; break;
        case '\\': *out++ = '\\'; break;
        case '\b': *out++ = 'b'; break;
        case '\t': *out++ = 't'; break;
        case '\n': *out++ = 'n'; break;
        case '\f': *out++ = 'f'; break;
        case '\r': *out++ = 'r'; break;
        default:
            std::memcpy(out, "u00", 3);
            out[3] = hex[u >> 4];
            out[4] = hex[u & 0xF];
            out += 5;
    }
    return out;
}

}  // namespace

void append_json_number(std::string& out, double value) {
    char text[max_number_length];
    out.append(text, static_cast<std::size_t>(write_json_number(text, value) - text));
}

std::string format_json_number(double value) {
    std::string out;
    append_json_number(out, value);
    return out;
}

void append_json_string(std::string& out, std::string_view text) {
    out += '"';
    std::size_t run = 0;  // start of the bytes that need no escape
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto u = static_cast<unsigned char>(text[i]);
        if (!needs_escape(u)) continue;
        out.append(text.data() + run, i - run);
        run = i + 1;
        char escape[6];
        out.append(escape, static_cast<std::size_t>(write_escape(escape, u) - escape));
    }
    out.append(text.data() + run, text.size() - run);
    out += '"';
}

std::string json_string(std::string_view text) {
    std::string out;
    append_json_string(out, text);
    return out;
}

void JsonWriter::grow(std::size_t bytes) {
    // The bytes beyond used_ are scratch; doubling keeps a long list's growth amortised.
    out_.resize(std::max(out_.size() * 2, used_ + bytes + 256));
}

void JsonWriter::reserve(std::size_t bytes) {
    if (out_.size() < bytes) out_.resize(bytes);
}

const std::string& JsonWriter::text() const {
    out_.resize(used_);
    return out_;
}

std::string JsonWriter::take() {
    out_.resize(used_);
    used_ = 0;
    return std::move(out_);
}

JsonWriter& JsonWriter::begin_object() {
    before_value();
    put('{');
    comma_due_ = false;
    return *this;
}

JsonWriter& JsonWriter::end_object() {
    put('}');
    comma_due_ = true;
    return *this;
}

JsonWriter& JsonWriter::begin_array() {
    before_value();
    put('[');
    comma_due_ = false;
    return *this;
}

JsonWriter& JsonWriter::end_array() {
    put(']');
    comma_due_ = true;
    return *this;
}

JsonWriter& JsonWriter::string(std::string_view text) {
    before_value();
    // Most texts need no escape: copy them whole while noting whether any byte needed one.
    char* out = room(text.size() + 2);
    *out++ = '"';
    bool escape = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto u = static_cast<unsigned char>(text[i]);
        out[i] = static_cast<char>(u);
        escape |= escape_table[u];
    }
    if (!escape) {
        out[text.size()] = '"';
        used_ = static_cast<std::size_t>(out + text.size() + 1 - out_.data());
        return *this;
    }
    used_ = static_cast<std::size_t>(out - out_.data());
    std::size_t run = 0;  // start of the bytes that need no escape
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto u = static_cast<unsigned char>(text[i]);
        if (!needs_escape(u)) continue;
        put(text.substr(run, i - run));
        run = i + 1;
        char* at = room(6);
        used_ = static_cast<std::size_t>(write_escape(at, u) - out_.data());
    }
    put(text.substr(run));
    put('"');
    return *this;
}

JsonWriter& JsonWriter::optional_string(const std::optional<std::string>& text) {
    return text ? string(*text) : null();
}

JsonWriter& JsonWriter::optional_string(std::optional<std::string_view> text) {
    return text ? string(*text) : null();
}

JsonWriter& JsonWriter::number(double value) {
    before_value();
    char* out = room(max_number_length);
    used_ = static_cast<std::size_t>(write_json_number(out, value) - out_.data());
    return *this;
}

JsonWriter& JsonWriter::integer(std::int64_t value) {
    before_value();
    char* out = room(24);
    used_ = static_cast<std::size_t>(std::to_chars(out, out + 24, value).ptr - out_.data());
    return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
    before_value();
    put(value ? std::string_view("true") : std::string_view("false"));
    return *this;
}

JsonWriter& JsonWriter::null() {
    before_value();
    put(std::string_view("null"));
    return *this;
}

JsonWriter& JsonWriter::raw(std::string_view json) {
    before_value();
    put(json);
    return *this;
}

}  // namespace hourloom::ipc
