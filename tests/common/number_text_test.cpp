/*
 * Checks number formatting and parsing against exact expected results. Formatting is compared with
 * fixed strings, real parsing with one table that every entry point shares, and whole-number
 * parsing with single cases. The last test builds decimals from a seeded generator and holds the
 * parser to the bits std::from_chars gives. No state passes between the tests, so they can run in
 * any order.
 */
#include "NumberText.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <random>
#include <string>

#include <gtest/gtest.h>

TEST(NumberText, GeneralFormHasFifteenDigitsAndSwitchesToExponentsAtTheEdges)
{
    // The rows sit on both sides of each switch: 999999999999999 still fits 15 digits while 1E15
    // does not, and 0,0001 stays plain while 0,00001 becomes 1E-5. Rounding to 15 digits also
    // turns 2/3 into a final 7 and hides any binary error in 0.1 + 0.2.
    const struct {
        long double value;
        const char *text;
    } cases[] = {
        {0, "0"},
        {1, "1"},
        {-2.5L, "-2,5"},
        {0.1L, "0,1"},
        {1.0L / 3, "0,333333333333333"},
        {2.0L / 3, "0,666666666666667"},
        {123456789012345.0L, "123456789012345"},
        {999999999999999.0L, "999999999999999"},
        {1e15L, "1E15"},
        {1.5e20L, "1,5E20"},
        {0.0001L, "0,0001"},
        {0.00012345L, "0,00012345"},
        {0.00001L, "1E-5"},
        {-1.5e-5L, "-1,5E-5"},
        {5.42101086242752217e-20L, "5,42101086242752E-20"},
        {100, "100"},
        {1234.5L, "1234,5"},
        {0.1L + 0.2L, "0,3"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumberText::general(c.value, u','), QString::fromLatin1(c.text)) << c.text;
    EXPECT_EQ(NumberText::general(1234.5L, u'.'), "1234.5");
}

TEST(NumberText, ParseRealTakesACommaOrAPointAndNothingElse)
{
    const struct {
        const char *text;
        std::optional<double> value;
    } cases[] = {
        {"0,25", 0.25},   {"0.25", 0.25}, {"-3", -3.0},     {"+4", 4.0},     {"1e3", 1000.0},
        {"1,5E-2", 0.015}, {" 7 ", 7.0},  {"5.", 5.0},      {",5", 0.5},     {"", std::nullopt},
        {"abc", std::nullopt}, {"1 234,5", std::nullopt}, {"1,2,3", std::nullopt}, {"e5", std::nullopt},
        {"1e", std::nullopt},  {"-", std::nullopt},       {"1e400", std::nullopt}, {"nan", std::nullopt},
        {"inf", std::nullopt}, {"2010", 2010.0},           {"0x10", std::nullopt},
    };
    // Both overloads and isReal must agree on each row; two empty optionals compare equal, so
    // refusals are checked here too.
    for (const auto &c : cases) {
        EXPECT_EQ(NumberText::parseReal(QString::fromLatin1(c.text)), c.value) << c.text;
        EXPECT_EQ(NumberText::parseReal(QByteArrayView(c.text)), c.value) << c.text;
        EXPECT_EQ(NumberText::isReal(QByteArrayView(c.text)), c.value.has_value()) << c.text;
    }
    // Arabic-Indic digits have no Latin-1 form, so they cannot go in the table above.
    EXPECT_EQ(NumberText::parseReal(QString::fromUtf8("١٢")), std::nullopt);
}

TEST(NumberText, ParseWholeTakesDecimalDigitsOnly)
{
    EXPECT_EQ(NumberText::parseWhole(u"65535"), 65535);
    EXPECT_EQ(NumberText::parseWhole(u" 12 "), 12);
    EXPECT_EQ(NumberText::parseWhole(u"-1"), -1);
    // A comma is refused even where the value would be whole.
    EXPECT_EQ(NumberText::parseWhole(u"1,0"), std::nullopt);
    EXPECT_EQ(NumberText::parseWhole(u"abc"), std::nullopt);
    EXPECT_EQ(NumberText::parseWhole(u""), std::nullopt);
    // Too large for a 64-bit integer: the result is empty, not wrapped or clamped.
    EXPECT_EQ(NumberText::parseWhole(u"99999999999999999999999"), std::nullopt);
}

// Short decimals take a shortcut past from_chars; the value must be the same bit for bit, for
// every length of integer and fraction part up to the 15 digits the shortcut takes and beyond.
TEST(NumberText, ParseRealGivesTheCorrectlyRoundedValueOfEveryDecimal)
{
    // The fixed seed repeats the same decimals on each run, so a failure can be reproduced.
    std::mt19937_64 rng(11);
    for (int digits = 1; digits <= 18; ++digits)
        for (int fraction = 0; fraction <= digits; ++fraction)
            for (int k = 0; k < 300; ++k) {
                std::string text = (k % 3 == 0) ? "-" : "";
                for (int d = 0; d < digits; ++d) {
                    // With digits 3 and fraction 2 the comma goes before d = 1, as in 4,07; when
                    // fraction equals digits it would come first, so a 0 is put before it.
                    if (d == digits - fraction && fraction > 0)
                        text += d == 0 ? "0," : ",";
                    text += char('0' + rng() % 10);
                }
                std::string dotted = text;
                std::replace(dotted.begin(), dotted.end(), ',', '.');
                double expected = 0;
                // The sign is skipped here and applied afterwards, so a negative zero is expected
                // as -0.0.
                const char *first = dotted.data() + (dotted[0] == '-');
                std::from_chars(first, dotted.data() + dotted.size(), expected);
                if (dotted[0] == '-')
                    expected = -expected;
                const std::optional<double> got = NumberText::parseReal(QByteArrayView(text.data(), qsizetype(text.size())));
                ASSERT_TRUE(got) << text;
                // Comparing bits tells -0.0 from 0.0, which == would treat as equal.
                ASSERT_EQ(std::bit_cast<std::uint64_t>(*got), std::bit_cast<std::uint64_t>(expected)) << text;
            }
    const struct {
        const char *text;
        double value;
    } edges[] = {{"5,", 5}, {",5", 0.5}, {"-,25", -0.25}, {"+7", 7}, {"-0", -0.0}, {"007.50", 7.5},
                 {"999999999999999", 999999999999999.0}, {"1234567890123456", 1234567890123456.0},
                 {"0,000000000000001", 1e-15}, {"0,0000000000000001", 1e-16}, {"  12,5\t", 12.5}};
    for (const auto &e : edges) {
        const std::optional<double> got = NumberText::parseReal(QByteArrayView(e.text));
        ASSERT_TRUE(got) << e.text;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*got), std::bit_cast<std::uint64_t>(e.value)) << e.text;
    }
    // A lone sign or comma has no digit, unlike ",5" and "5," above.
    for (const char *bad : {"", "-", ",", "1,2,3", "1e", "--1", "1 2", "+,"})
        EXPECT_FALSE(NumberText::parseReal(QByteArrayView(bad))) << bad;
}
