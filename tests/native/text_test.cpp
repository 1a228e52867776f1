/*
 * Table-driven checks of three text helpers. trim_white_space strips Unicode White_Space
 * characters from both ends and only the ends. parse_id accepts an optional sign and ASCII digits
 * within the signed 64-bit range. utf8_problem names the first broken byte sequence and its byte
 * index.
 */
#include <gtest/gtest.h>

#include "base/text.hpp"

namespace hourloom {
namespace {

TEST(TrimWhiteSpace, RemovesUnicodeWhiteSpaceAtBothEnds) {
    struct Case {
        std::string input, expected;
    } cases[] = {
        {"  Anna  ", "Anna"},
        {"\tAnna\n", "Anna"},
        {"\u3000Anna\u3000", "Anna"},
        {"\u00A0\u2028Zoe\u205F", "Zoe"},
        {"A nna", "A nna"},
        {" \t\u3000 ", ""},
        {"Özlem\u200B", "Özlem\u200B"},  // zero-width space is not White_Space
    };
    // Each input is streamed into the failure message, so a failing case names itself.
    for (const auto& c : cases) EXPECT_EQ(trim_white_space(c.input), c.expected) << c.input;
}

TEST(ParseId, AcceptsSignedDecimalsInRange) {
    struct Case {
        std::string input;
        std::optional<std::int64_t> expected;
    } cases[] = {
        {"5", 5},
        {"+5", 5},
        {"005", 5},
        {"-3", -3},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"5a", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"٣", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_id(c.input), c.expected) << c.input;
}

TEST(Utf8Problem, NamesTheFirstBrokenSequence) {
    EXPECT_EQ(utf8_problem("ä ok"), std::nullopt);
    // Indexes are byte offsets: in "ab\xFF" the bad byte is the third byte, which is index 2.
    EXPECT_EQ(utf8_problem("ab\xFF"), "invalid utf-8 sequence of 1 bytes from index 2");
    EXPECT_EQ(utf8_problem("a\xC3"), "incomplete utf-8 byte sequence from index 1");
}

}  // namespace
}  // namespace hourloom
