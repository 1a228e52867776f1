#pragma once
// The compact reply writer: members in record order, texts escaped, the fixed number format.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hourloom::ipc {

// A finite double from its shortest round-trip digits (8 -> 8.0, 1e16, 1.5e-6); non-finite -> null.
std::string format_json_number(double value);
void append_json_number(std::string& out, double value);
// The text as a JSON string literal.
std::string json_string(std::string_view text);
void append_json_string(std::string& out, std::string_view text);

// A member name written as it stands: checked at compile time to need no escaping, so the
// writer copies it instead of scanning it on every row.
class MemberName {
public:
    template <std::size_t N>
    consteval MemberName(const char (&name)[N]) : name_(name, N - 1) {
        for (char c : name_) {
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || c == '"' || c == '\\') throw "a member name that needs escaping";
        }
    }
    constexpr std::string_view text() const { return name_; }

private:
    std::string_view name_;
};

class JsonWriter {
public:
    JsonWriter& begin_object();
    JsonWriter& end_object();
    JsonWriter& begin_array();
    JsonWriter& end_array();
    // Inline, so that the name's length is a constant where it is written.
    JsonWriter& key(MemberName name) {
        const std::string_view text = name.text();
        char* out = room(text.size() + 4);
        if (comma_due_) *out++ = ',';
        *out++ = '"';
        std::memcpy(out, text.data(), text.size());
        out += text.size();
        *out++ = '"';
        *out++ = ':';
        used_ = static_cast<std::size_t>(out - out_.data());
        comma_due_ = false;
        return *this;
    }

    JsonWriter& string(std::string_view text);
    JsonWriter& optional_string(const std::optional<std::string>& text);
    JsonWriter& optional_string(std::optional<std::string_view> text);
    JsonWriter& number(double value);
    JsonWriter& integer(std::int64_t value);
    JsonWriter& boolean(bool value);
    JsonWriter& null();
    // Appends already-written JSON as one value.
    JsonWriter& raw(std::string_view json);

    template <class T>
    JsonWriter& member(MemberName name, const T& value) {
        key(name);
        return write(value);
    }

    void reserve(std::size_t bytes);
    const std::string& text() const;
    std::string take();

private:
    JsonWriter& write(const std::string& v) { return string(v); }
    JsonWriter& write(std::string_view v) { return string(v); }
    JsonWriter& write(const char* v) { return string(v); }
    JsonWriter& write(const std::optional<std::string>& v) { return optional_string(v); }
    JsonWriter& write(std::optional<std::string_view> v) { return optional_string(v); }
    JsonWriter& write(double v) { return number(v); }
    JsonWriter& write(std::int64_t v) { return integer(v); }
    JsonWriter& write(bool v) { return boolean(v); }

    // A comma is due before the next value or key unless a container just opened or a key was
    // just written; that one flag is all the state compact output needs.
    void before_value() {
        if (comma_due_) put(',');
        comma_due_ = true;
    }

    // Writes go straight into the string's bytes: `out_` is kept longer than the text, whose
    // end is `used_`, so that one length check per piece replaces std::string's per-append work.
    char* room(std::size_t bytes) {
        if (out_.size() - used_ < bytes) grow(bytes);
        return out_.data() + used_;
    }
    void grow(std::size_t bytes);
    void put(char c) {
        *room(1) = c;
        ++used_;
    }
    void put(std::string_view text) {
        if (text.empty()) return;
        std::memcpy(room(text.size()), text.data(), text.size());
        used_ += text.size();
    }

    mutable std::string out_;  // text() trims it to the written length
    std::size_t used_ = 0;
    bool comma_due_ = false;
};

// Writes a list as a JSON array, each element by `write_element(writer, element)`.
template <class List, class ElementWriter>
std::string list_to_json(const List& list, ElementWriter write_element) {
    JsonWriter writer;
    // One allocation up front instead of repeated growth of a large reply.
    writer.reserve(2 + list.size() * 96);
    writer.begin_array();
    for (const auto& element : list) write_element(writer, element);
    writer.end_array();
    return writer.take();
}

}  // namespace hourloom::ipc
