#pragma once
// A value or an error: the way every fallible operation of the native side reports. The error is
// a text; a layer that knows more about its failures (the database layer keeps SQLite's code)
// passes its own error type, derived from `Error`, which turns into a plain `Error` where it
// leaves that layer.
#include <concepts>
#include <string>
#include <utility>
#include <variant>

namespace hourloom {

struct Error {
    std::string text;
};

inline Error make_error(std::string text) { return Error{std::move(text)}; }

template <class T, class E = Error>
class [[nodiscard]] Result {
public:
    Result(T value) : data_(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : data_(std::in_place_index<1>, std::move(error)) {}
    // From a result whose error type converts to this one (a layer's error becoming a plain one).
    template <class F>
    requires(!std::same_as<F, E> && std::convertible_to<F, E>)
        Result(Result<T, F> other) : Result(other.ok() ? Result(std::move(other).value())
                                                       : Result(E(std::move(other).take_error()))) {}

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

    const std::string& error() const { return failure().text; }
    // The whole error, with whatever its type carries beside the text.
    const E& failure() const { return std::get<1>(data_); }
    E take_error() && { return std::get<1>(std::move(data_)); }
    E take_error() const& { return std::get<1>(data_); }

private:
    std::variant<T, E> data_;
};

// Success without a value.
struct Unit {};

template <class E>
class [[nodiscard]] Result<void, E> {
public:
    Result() = default;
    Result(Unit) {}
    Result(E error) : error_(std::move(error)), failed_(true) {}
    template <class F>
    requires(!std::same_as<F, E> && std::convertible_to<F, E>)
        Result(Result<void, F> other) {
        failed_ = !other.ok();
        if (failed_) error_ = E(std::move(other).take_error());
    }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_.text; }
    const E& failure() const { return error_; }
    E take_error() && { return std::move(error_); }
    E take_error() const& { return error_; }

private:
    E error_{};
    bool failed_ = false;
};

using Status = Result<void>;

}  // namespace hourloom
