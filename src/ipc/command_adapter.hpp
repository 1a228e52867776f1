#pragma once
// The one way a command body becomes a table handler: the adapter hands the body what it receives
// from the shell, reads the JSON arguments in order, calls the body and writes its reply.
//
//     {"archive_employee", command<archive_employee, null_reply, text_argument<"id">,
//                                  flag_argument<"archived">>}
//
// A body's parameters are the values it receives (`DbState&`, `const ShellHandle&`) followed by
// one value per argument reader. The first reader that fails answers with its text and the body
// is not called. The reply follows the body's result: nothing or a successful `Status` gives
// "null", a failed `Status` or `Result` its error text unchanged, a value the JSON text `write`
// makes of it.
//
// Locking: the adapter takes no lock. A body that works on the database receives `DbState&` and
// takes the connection lock itself before its first statement, holding it until its answer is
// complete; a function that receives a `db::Connection&` runs under a lock its caller holds.
// The database information alone holds several locks at once (path, connection, fallback flag, in
// that order); the location switch takes them one at a time.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "ipc/arguments.hpp"
#include "ipc/command_entry.hpp"

namespace hourloom::ipc {

// An argument key as a template argument: text_argument<"id">.
template <std::size_t N>
struct ArgumentKey {
    char text[N]{};
    constexpr ArgumentKey(const char (&key)[N]) { std::copy_n(key, N, text); }
    constexpr std::string_view view() const { return {text, N - 1}; }
};

// Argument readers for the plain JSON arguments; record readers have the same shape,
// `Result<T> (const Request&)`.
template <ArgumentKey key>
Result<std::string> text_argument(const Request& request) {
    return extract_text_argument(request, key.view());
}
template <ArgumentKey key>
Result<std::string_view> borrowed_text_argument(const Request& request) {
    return extract_borrowed_text_argument(request, key.view());
}
template <ArgumentKey key>
Result<bool> flag_argument(const Request& request) {
    return extract_flag_argument(request, key.view());
}

// The writer for a body that answers nothing or a `Status`.
struct NullReply {};
inline constexpr NullReply null_reply{};

inline std::string json_flag(bool flag) { return flag ? "true" : "false"; }
// For a body that wrote its JSON text itself.
inline std::string json_as_is(std::string json) { return json; }

namespace adapter {

template <class F>
struct BodyTraits;
template <class R, class... P>
struct BodyTraits<R (*)(P...)> {
    using Params = std::tuple<P...>;
    static constexpr std::size_t arity = sizeof...(P);
};

template <class T>
inline constexpr bool is_result = false;
template <class T>
inline constexpr bool is_result<Result<T>> = true;

template <class R>
struct ReadValue;
template <class T>
struct ReadValue<Result<T>> {
    using type = T;
};

// True when `reader` yields exactly the type of the body parameter `Param` (up to const and
// reference), so no conversion (a flag into a double, a text into a view) happens unseen.
template <class Param, auto reader>
inline constexpr bool reader_fits =
    std::is_same_v<std::remove_cvref_t<Param>, typename ReadValue<decltype(reader(std::declval<const Request&>()))>::type>;

template <class Param, auto reader>
constexpr bool check_reader() {
    static_assert(reader_fits<Param, reader>, "an argument reader's value type differs from its body parameter");
    return true;
}

// A value the shell gives, picked by the parameter's type.
template <class P>
decltype(auto) receive(CommandContext& context) {
    using T = std::remove_cvref_t<P>;
    if constexpr (std::is_same_v<T, db::DbState>) {
        return (*context.state);
    } else {
        static_assert(std::is_same_v<T, app::ShellHandle>, "a body receives DbState or ShellHandle");
        return (*context.shell);
    }
}

template <auto... readers>
struct ReadArguments;

template <>
struct ReadArguments<> {
    template <class Then>
    static Reply run(const Request&, Then&& then) {
        return then();
    }
};

// Reads the first argument, then the rest; the values reach `then` in reading order.
template <auto first, auto... rest>
struct ReadArguments<first, rest...> {
    template <class Then>
    static Reply run(const Request& request, Then&& then) {
        auto value = first(request);
        if (!value) return Reply::failure(std::move(value).take_error().text);
        return ReadArguments<rest...>::run(request, [&](auto&&... later) {
            return then(std::move(*value), std::forward<decltype(later)>(later)...);
        });
    }
};

template <auto write, class Call>
Reply reply_of(Call&& call) {
    using R = decltype(call());
    if constexpr (std::is_void_v<R>) {
        call();
        return Reply::null();
    } else if constexpr (std::is_same_v<R, Status>) {
        Status status = call();
        return status ? Reply::null() : Reply::failure(std::move(status).take_error().text);
    } else {
        static_assert(!std::is_same_v<std::remove_cvref_t<decltype(write)>, NullReply>, "a body with a value needs a writer");
        auto result = call();
        if constexpr (is_result<R>) {
            if (!result) return Reply::failure(std::move(result).take_error().text);
            return Reply::json(write(std::move(result).value()));
        } else {
            return Reply::json(write(std::move(result)));
        }
    }
}

}  // namespace adapter

template <auto body, auto write, auto... readers>
Reply command(CommandContext& context, const Request& request) {
    using Traits = adapter::BodyTraits<decltype(body)>;
    static_assert(Traits::arity >= sizeof...(readers), "more argument readers than body parameters");
    constexpr std::size_t received = Traits::arity - sizeof...(readers);
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (adapter::check_reader<std::tuple_element_t<received + I, typename Traits::Params>, readers>(), ...);
    }
    (std::make_index_sequence<sizeof...(readers)>{});
    return adapter::ReadArguments<readers...>::run(request, [&](auto&&... args) {
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return adapter::reply_of<write>([&]() -> decltype(auto) {
                return body(adapter::receive<std::tuple_element_t<I, typename Traits::Params>>(context)...,
                            std::forward<decltype(args)>(args)...);
            });
        }
        (std::make_index_sequence<received>{});
    });
}

}  // namespace hourloom::ipc
