/*
 * Checks the JSON text helpers: format_json_number against a table of fixed cases, and against
 * reference_form over several hundred thousand generated doubles; json_string's escaping; and
 * JsonWriter's placement of commas and keys in nested arrays and objects. reference_form rebuilds
 * the expected number text from std::to_chars scientific output, so the two number tests pin the
 * same rules from two sides: fixed cases for the boundaries, and mass agreement for everything
 * between them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "ipc/json_writer.hpp"

namespace hourloom::ipc {
namespace {

// The table marks each switch between forms. Whole numbers keep the fixed form with ".0" up to 16
// integer digits (1e15 has 16), and 1e16 with 17 becomes "1e16". Small values keep the "0." form
// down to 0.00001, while 0.000001 already takes an exponent. NaN and both infinities become null.
TEST(JsonNumber, ShortestRoundTripInTheFixedForm) {
    struct Case {
        double value;
        const char* expected;
    } cases[] = {
        {8, "8.0"},
        {40, "40.0"},
        {12.5, "12.5"},
        {0.05, "0.05"},
        {0.5, "0.5"},
        {0.000125, "0.000125"},
        {1e16, "1e16"},
        {1e15, "1000000000000000.0"},
        {1.5e-6, "1.5e-6"},
        {0.00001, "0.00001"},
        {0.000001, "1e-6"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {-2.25, "-2.25"},
        {0.1 + 0.2, "0.30000000000000004"},
        {123456789012345678.0, "1.2345678901234568e17"},
        {1.7976931348623157e308, "1.7976931348623157e308"},
        // whole numbers whose shortest text is an exponent, or has more than 16 digits
        {100000, "100000.0"},
        {1234567890123456.0, "1234567890123456.0"},
        {12345678901234567.0, "1.2345678901234568e16"},
        {0.0001, "0.0001"},
        {-1e-7, "-1e-7"},
        {5e-324, "5e-324"},
        {-100000, "-100000.0"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
    };
    // Streaming the expected text names the failing case, since the double itself may print
    // ambiguously.
    for (const auto& c : cases) EXPECT_EQ(format_json_number(c.value), c.expected) << c.expected;
}

// The reply form built the slow, obvious way: shortest scientific digits, then placed by the
// exponent rules. The writer's quicker paths must agree with it everywhere.
std::string reference_form(double value) {
    // Zero is answered before to_chars so the sign of -0.0 survives; to_chars below is fed fabs,
    // and the sign is added back through signbit.
    if (!std::isfinite(value)) return "null";
    if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";
    char sci[40];
    // Scientific format without a precision yields the shortest digits that read back to the same
    // double; 40 chars exceed the longest such text.
    char* end = std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific).ptr;
    std::string text(sci, end);
    const auto e = text.find('e');
    std::string digits = text.substr(0, e);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    // n counts digits before the decimal point: exponent plus one. For 12.5, to_chars gives
    // "1.25e+01", so digits is "125", k is 3 and n is 2; stoi accepts the leading '+'.
    const int n = std::stoi(text.substr(e + 1)) + 1;
    const int k = static_cast<int>(digits.size());
    std::string out = std::signbit(value) ? "-" : "";
    // All significant digits lie before the point and there are at most 16 of them: for 40,
    // "4e+01" gives digits "4" and n 2, so one zero is padded, giving "40.0".
    if (k <= n && n <= 16) return out + digits + std::string(static_cast<std::size_t>(n - k), '0') + ".0";
    // Here k > n, so the fractional part is never empty: 12.5 splits "125" at n=2 into "12" + "."
    // + "5".
    if (0 < n && n <= 16) return out + digits.substr(0, static_cast<std::size_t>(n)) + "." + digits.substr(static_cast<std::size_t>(n));
    // Values from 0.00001 up to below 1: 0.000125 gives "1.25e-04", n = -3, so the result is "0."
    // + "000" + "125".
    if (-5 < n && n <= 0) return out + "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
    // Everything else gets one leading digit, an optional fraction and an exponent with neither
    // '+' nor padding: 1.5e-6 gives n = -5, so "1.5e-6".
    return out + digits.substr(0, 1) + (k > 1 ? "." + digits.substr(1) : "") + "e" + std::to_string(n - 1);
}

TEST(JsonNumber, EveryPathAgreesWithTheShortestDigits) {
    std::vector<double> values;
    // Five series of 40001 values each walk evenly through cents, eighths, products and tiny and
    // large multiples, where rounding paths differ.
    for (int k = -20000; k <= 20000; ++k) {
        values.push_back(k / 100.0);  // hours and euros in cents
        values.push_back(k / 8.0);
        values.push_back(k * 0.05 * 21.5);  // cost as saving computes it
        values.push_back(k * 1e-7);
        values.push_back(k * 123456.789);
    }
    // The fixed seed makes any failing value repeat on every run.
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        // Raw 64-bit patterns reach NaNs, infinities, subnormals and extreme exponents.
        const std::uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        values.push_back(value);
        // The top 44 bits, taken as a positive integer and divided by 1000, give values with three
        // decimals of up to about 1.8e10.
        values.push_back(static_cast<double>(static_cast<std::int64_t>(bits >> 20)) / 1000.0);
    }
    // ASSERT stops at the first mismatch, so one broken path does not print hundreds of thousands
    // of failures.
    for (double value : values) ASSERT_EQ(format_json_number(value), reference_form(value)) << value;
}

TEST(JsonString, EscapesQuotesBackslashAndControlBytesOnly) {
    EXPECT_EQ(json_string("a\"b\\c/d"), R"("a\"b\\c/d")");
    EXPECT_EQ(json_string("\b\t\n\f\r"), R"("\b\t\n\f\r")");
    EXPECT_EQ(json_string(std::string("\x01\x1f", 2)), R"("\u0001\u001f")");
    EXPECT_EQ(json_string("ä €"), "\"ä €\"");
    EXPECT_EQ(json_string("\x7f"), "\"\x7f\"");
}

// An empty optional writes null, a double always keeps ".0", and an int64 has no point; the empty
// object and the empty array still take commas as array elements.
TEST(JsonWriter, WritesCompactMembersInOrder) {
    JsonWriter w;
    w.begin_array();
    w.begin_object().member("id", "7").member("grade_id", std::optional<std::string>()).member("is_archived", false);
    w.member("rate", 8.0).member("count", std::int64_t{-3}).end_object();
    w.begin_object().end_object();
    w.begin_array().end_array();
    w.end_array();
    EXPECT_EQ(w.text(), R"([{"id":"7","grade_id":null,"is_archived":false,"rate":8.0,"count":-3},{},[]])");
}

// A container opened right after key() gets no comma after the colon, and the key after a closed
// container does get one; an optional string_view that holds a value is escaped like json_string.
TEST(JsonWriter, NestedContainersAfterKeysTakeTheirCommas) {
    JsonWriter w;
    w.begin_object().key("rows").begin_array().begin_object().member("a", 1.5).end_object();
    w.begin_object().member("b", std::optional<std::string_view>("x\"")).end_object().end_array();
    w.key("next").begin_array().end_array().member("last", std::optional<std::string_view>()).end_object();
    EXPECT_EQ(w.text(), R"({"rows":[{"a":1.5},{"b":"x\""}],"next":[],"last":null})");
}

}  // namespace
}  // namespace hourloom::ipc
