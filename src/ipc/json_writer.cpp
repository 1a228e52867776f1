#include "ipc/json_writer.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace hourloom::ipc {

namespace {

// The fixed number format from shortest scientific digits: d[.ddd]e±x.
void append_from_scientific(std::string& out, double magnitude) {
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
    const std::string_view d(digits, static_cast<std::size_t>(k));

    if (k <= n && n <= 16) {
        out += d;
        out.append(static_cast<std::size_t>(n - k), '0');
        out += ".0";
    } else if (0 < n && n <= 16) {
        out += d.substr(0, static_cast<std::size_t>(n));
        out += '.';
        out += d.substr(static_cast<std::size_t>(n));
    } else if (-5 < n && n <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-n), '0');
        out += d;
    } else {
        out += d[0];
        if (k > 1) {
            out += '.';
            out += d.substr(1);
        }
        out += 'e';
        char exp[8];
        out.append(exp, std::to_chars(exp, exp + sizeof exp, n - 1).ptr);
    }
}

}  // namespace

void append_json_number(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // The shortest form picks plain notation for the everyday hours and euros, and then it is
    // already the reply's form, apart from ".0" after a whole number. Exponents, and whole
    // numbers of more than 16 digits, go the long way.
    char text[32];
    const char* end = std::to_chars(text, text + sizeof text, value).ptr;
    const char* digits = text + (text[0] == '-' ? 1 : 0);
    const std::string_view shortest(text, static_cast<std::size_t>(end - text));
    if (shortest.find('e') == std::string_view::npos) {
        const bool whole = shortest.find('.') == std::string_view::npos;
        if (!whole) {
            out += shortest;
            return;
        }
        if (end - digits <= 16) {
            out += shortest;
            out += ".0";
            return;
        }
    }
    if (std::signbit(value)) out += '-';
    append_from_scientific(out, std::fabs(value));
}

std::string format_json_number(double value) {
    std::string out;
    append_json_number(out, value);
    return out;
}

void append_json_string(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    std::size_t run = 0;  // start of the bytes that need no escape
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char u = static_cast<unsigned char>(text[i]);
        if (u >= 0x20 && u != '"' && u != '\\') continue;
        out.append(text.data() + run, i - run);
        run = i + 1;
        switch (u) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default:
                out += "\\u00";
                out += hex[u >> 4];
                out += hex[u & 0xF];
        }
    }
    out.append(text.data() + run, text.size() - run);
    out += '"';
}

std::string json_string(std::string_view text) {
    std::string out;
    append_json_string(out, text);
    return out;
}

JsonWriter& JsonWriter::begin_object() {
    before_value();
    out_ += '{';
    comma_due_ = false;
    return *this;
}

JsonWriter& JsonWriter::end_object() {
    out_ += '}';
    comma_due_ = true;
    return *this;
}

JsonWriter& JsonWriter::begin_array() {
    before_value();
    out_ += '[';
    comma_due_ = false;
    return *this;
}

JsonWriter& JsonWriter::end_array() {
    out_ += ']';
    comma_due_ = true;
    return *this;
}

JsonWriter& JsonWriter::key(JsonKey name) {
    before_value();
    out_ += '"';
    out_ += name.text();
    out_ += "\":";
    comma_due_ = false;
    return *this;
}

JsonWriter& JsonWriter::string(std::string_view text) {
    before_value();
    append_json_string(out_, text);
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
    append_json_number(out_, value);
    return *this;
}

JsonWriter& JsonWriter::integer(std::int64_t value) {
    before_value();
    char digits[24];
    out_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
    before_value();
    out_ += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::null() {
    before_value();
    out_ += "null";
    return *this;
}

JsonWriter& JsonWriter::raw(std::string_view json) {
    before_value();
    out_ += json;
    return *this;
}

}  // namespace hourloom::ipc
