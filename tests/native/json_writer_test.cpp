#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ipc/json_writer.hpp"

namespace hourloom::ipc {
namespace {

TEST(JsonNumber, ShortestRoundTripInTheFixedForm) {
    struct Case {
        double value;
        const char* expected;
    } cases[] = {
        {8, "8.0"},          {40, "40.0"},          {12.5, "12.5"},
        {0.05, "0.05"},      {0.5, "0.5"},          {0.000125, "0.000125"},
        {1e16, "1e16"},      {1e15, "1000000000000000.0"}, {1.5e-6, "1.5e-6"},
        {0.00001, "0.00001"}, {0.000001, "1e-6"},    {0.0, "0.0"},
        {-0.0, "-0.0"},      {-2.25, "-2.25"},      {0.1 + 0.2, "0.30000000000000004"},
        {123456789012345678.0, "1.2345678901234568e17"}, {1.7976931348623157e308, "1.7976931348623157e308"},
        // whole numbers whose shortest text is an exponent, or has more than 16 digits
        {100000, "100000.0"},  {1234567890123456.0, "1234567890123456.0"}, {12345678901234567.0, "1.2345678901234568e16"},
        {0.0001, "0.0001"},    {-1e-7, "-1e-7"},      {5e-324, "5e-324"},  {-100000, "-100000.0"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_json_number(c.value), c.expected) << c.expected;
}

TEST(JsonString, EscapesQuotesBackslashAndControlBytesOnly) {
    EXPECT_EQ(json_string("a\"b\\c/d"), R"("a\"b\\c/d")");
    EXPECT_EQ(json_string("\b\t\n\f\r"), R"("\b\t\n\f\r")");
    EXPECT_EQ(json_string(std::string("\x01\x1f", 2)), R"("\u0001\u001f")");
    EXPECT_EQ(json_string("ä €"), "\"ä €\"");
    EXPECT_EQ(json_string("\x7f"), "\"\x7f\"");
}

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

TEST(JsonWriter, NestedContainersAfterKeysTakeTheirCommas) {
    JsonWriter w;
    w.begin_object().key("rows").begin_array().begin_object().member("a", 1.5).end_object();
    w.begin_object().member("b", std::optional<std::string_view>("x\"")).end_object().end_array();
    w.key("next").begin_array().end_array().member("last", std::optional<std::string_view>()).end_object();
    EXPECT_EQ(w.text(), R"({"rows":[{"a":1.5},{"b":"x\""}],"next":[],"last":null})");
}

}  // namespace
}  // namespace hourloom::ipc
