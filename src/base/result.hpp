#pragma once
// A value or an error text: the way every fallible operation of the native side reports.
#include <string>
#include <utility>
#include <variant>

namespace hourloom {

struct Error {
    std::string text;
};

inline Error make_error(std::string text) { return Error{std::move(text)}; }

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : data_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : data_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return data_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(data_); }
    const T& value() const& { return std::get<0>(data_); }
    T&& value() && { return std::get<0>(std::move(data_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    // A result equals a plain value when it holds that value (handy in checks).
    template <class U>
    friend bool operator==(const Result& result, const U& other) {
        return result.ok() && result.value() == other;
    }

    // The value, or `fallback` when this is an error.
    T value_or(T fallback) const& { return ok() ? value() : std::move(fallback); }

    const std::string& error() const { return std::get<1>(data_).text; }
    Error take_error() && { return std::get<1>(std::move(data_)); }
    Error take_error() const& { return std::get<1>(data_); }

private:
    std::variant<T, Error> data_;
};

// Success without a value.
struct Unit {};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Unit) {}
    Result(Error error) : error_(std::move(error.text)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }
    Error take_error() && { return Error{std::move(error_)}; }
    Error take_error() const& { return Error{error_}; }

private:
    std::string error_;
    bool failed_ = false;
};

using Status = Result<void>;

}  // namespace hourloom
