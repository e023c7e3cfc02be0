#include "NumberText.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

TEST(NumberText, GeneralFormHasFifteenDigitsAndSwitchesToExponentsAtTheEdges)
{
    const struct {
        long double value;
        const char *text;
    } cases[] = {
        {0, "0"},
        {-0.0L, "0"},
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

namespace {

// glibc's %.15G, which rounds exactly, in the suite's spelling: the given separator and an exponent
// without a plus sign or leading zeros ("1.5E-05" is "1,5E-5").
std::string printfGeneral(long double value, char separator)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15LG", value);
    std::string s(buf);
    std::replace(s.begin(), s.end(), '.', separator);
    if (const std::size_t e = s.find('E'); e != std::string::npos)
        s = s.substr(0, e + 1) + std::to_string(std::stoi(s.substr(e + 1)));
    return s;
}

void expectPrintfGeneral(double value)
{
    const std::string expected = printfGeneral(value, ',');
    ASSERT_EQ(NumberText::general(value, u',').toStdString(), expected) << std::hexfloat << value;
    char out[NumberText::GeneralUtf8Bytes + 2];
    const std::size_t n = NumberText::generalUtf8(value, QByteArrayView(","), out);
    ASSERT_EQ(std::string(out, n), expected) << std::hexfloat << value;
}

// Cases of the round trip test: QUARLEN_GENERAL_FORM_CASES sets the number of random doubles (a long
// run by hand: 100000000).
std::uint64_t randomCases()
{
    const char *n = std::getenv("QUARLEN_GENERAL_FORM_CASES");
    return n ? std::strtoull(n, nullptr, 10) : 1000000;
}

} // namespace

// Random bit patterns cover every magnitude with subnormals; powers of ten and their neighbours
// sit where the exponent form starts; the ties, doubles whose exact decimal value has 16 digits
// ending in 5, decide the rounding direction, which must be printf's (to even).
TEST(NumberText, GeneralFormOfEveryDoubleIsPrintfsFifteenDigitForm)
{
    std::mt19937_64 rng(15);
    // Half of them over the whole range, half between 1e-30 and 1e30 where most data lies.
    const std::uint64_t cases = randomCases();
    for (std::uint64_t k = 0; k < cases; ++k) {
        std::uint64_t bits = rng();
        if (k % 2)
            bits = (bits & 0x800FFFFFFFFFFFFFull) | ((1023 - 100 + bits % 200) << 52);
        const double value = std::bit_cast<double>(bits);
        if (std::isfinite(value) && value != 0)
            expectPrintfGeneral(value);
    }
    for (int e = -323; e <= 308; ++e) {
        const double power = std::strtod(("1e" + std::to_string(e)).c_str(), nullptr);
        for (const double v : {power, std::nextafter(power, 0.0), std::nextafter(power, HUGE_VAL)}) {
            expectPrintfGeneral(v);
            expectPrintfGeneral(-v);
        }
    }
    // q / 2^j is exactly q 5^j 10^-j: with q odd and q 5^j of 16 digits, a tie at 15 digits.
    std::uint64_t five = 1;
    for (int j = 1; j <= 22; ++j) {
        five *= 5;
        const std::uint64_t low = (1000000000000000ull + five - 1) / five, high = 9999999999999999ull / five;
        for (int k = 0; k < 2000; ++k) {
            const std::uint64_t q = (low + rng() % (high - low + 1)) | 1;
            if (q > high)
                continue;
            for (const int scale : {0, -60, 40}) {
                const double tie = std::ldexp(double(q), scale - j);
                ASSERT_EQ(std::ldexp(tie, j - scale), double(q));
                for (const double v : {tie, std::nextafter(tie, 0.0), std::nextafter(tie, HUGE_VAL)})
                    expectPrintfGeneral(v);
            }
        }
    }
    for (std::uint64_t q = 1000000000000005ull; q < 9000000000000000ull; q += 999999999999990ull)
        expectPrintfGeneral(double(q));
    expectPrintfGeneral(std::numeric_limits<double>::max());
    expectPrintfGeneral(std::numeric_limits<double>::denorm_min());
    expectPrintfGeneral(std::numeric_limits<double>::min());
}

namespace {

// What the workbook readers did before: the text read as a double, then its general form.
std::string generalOfParsed(std::string_view text)
{
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return "not a number";
    return NumberText::general(value, u',').toStdString();
}

// The general form from the digits alone, or "undecided".
std::string generalOfDecimal(std::string_view text)
{
    char out[NumberText::GeneralUtf8Bytes + 1];
    const std::size_t n = NumberText::generalUtf8OfDecimal(QByteArrayView(text.data(), qsizetype(text.size())),
                                                           QByteArrayView(","), out);
    return n ? std::string(out, n) : "undecided";
}

} // namespace

// The digits of a decimal text decide its general form, the one of the double it reads as, or
// say they cannot: the text as workbooks write doubles (shortest, 17 digits, exponents), digits
// beyond a double's, roundings near a half, exact ties and texts that are not numbers.
TEST(NumberText, GeneralFormOfADecimalTextIsTheGeneralFormOfItsDouble)
{
    std::mt19937_64 rng(17);
    std::uint64_t decided = 0, asWritten = 0;
    const auto check = [&](const std::string &text) {
        const std::string got = generalOfDecimal(text);
        if (got != "undecided") {
            ++decided;
            ASSERT_EQ(got, generalOfParsed(text)) << text;
        }
    };
    const std::uint64_t cases = randomCases() / 8;
    char buf[64];
    for (std::uint64_t k = 0; k < cases; ++k) {
        // Doubles of every magnitude, written as workbooks write them.
        const std::uint64_t bits = (rng() & 0x800FFFFFFFFFFFFFull) | ((1023 - 1050 + rng() % 2100) << 52);
        const double v = std::bit_cast<double>(bits);
        if (!std::isfinite(v) || v == 0)
            continue;
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        const std::size_t before = decided;
        check(std::string(buf, end));
        asWritten += decided - before;
        for (const char *form : {"%.17g", "%.16e", "%.18e", "%.19g", "%.20g"}) {
            std::snprintf(buf, sizeof buf, form, v);
            check(buf);
        }
        // Digits that no double has, near and far from a half at the 16th.
        std::string digits = std::to_string(100000000000000ull + rng() % 900000000000000ull);
        static const char *const tails[] = {"5", "50", "500", "5000", "4999", "5001", "49", "51", "1", "9", "0001", "9999"};
        digits += tails[rng() % std::size(tails)];
        const int at = int(rng() % digits.size()) + 1;
        const std::string text = (k % 2 ? "-" : "") + digits.substr(0, std::size_t(at)) + "." + digits.substr(std::size_t(at)) +
                                 (k % 3 ? "e" + std::to_string(int(rng() % 600) - 300) : "");
        check(text);
    }
    // Most doubles as a workbook writes them are decided.
    EXPECT_GT(asWritten, cases * 8 / 10);
    // Exact ties at 15 digits (q / 2^j, see above) are left to the double.
    std::uint64_t five = 1;
    for (int j = 1; j <= 22; ++j) {
        five *= 5;
        const std::uint64_t q = ((1000000000000000ull + five - 1) / five) | 1;
        std::snprintf(buf, sizeof buf, "%.15e", std::ldexp(double(q), -j));
        EXPECT_EQ(generalOfDecimal(buf), "undecided") << buf;
    }
    const struct {
        const char *text, *general;
    } cases2[] = {
        {"0.25", "0,25"}, {"-1e-5", "-1E-5"}, {"1E+15", "1E15"}, {"123456789012345", "123456789012345"},
        {"999999999999999.7", "1E15"}, {"999999999999999.5", "undecided"}, {"0.000123", "0,000123"}, {".5", "0,5"}, {"5.", "5"},
        {"1.50000000000000000000000", "undecided"}, {"0", "undecided"}, {"-0.0", "undecided"},
        {"1e400", "undecided"}, {"1e-400", "undecided"}, {"+1", "undecided"}, {"1e", "undecided"},
        {".", "undecided"}, {"-", "undecided"}, {"", "undecided"}, {"1e5x", "undecided"},
        {"0x10", "undecided"}, {"inf", "undecided"}, {"nan", "undecided"}, {"1.2.3", "undecided"},
        {" 1", "undecided"}, {"1,5", "undecided"},
    };
    for (const auto &c : cases2)
        EXPECT_EQ(generalOfDecimal(c.text), c.general) << c.text;
}

// Long doubles that are not doubles keep printf's rounding too, and a separator of several bytes
// goes in whole.
TEST(NumberText, GeneralFormOfLongDoublesAndOtherSeparators)
{
    std::mt19937_64 rng(16);
    std::uniform_real_distribution<long double> mantissa(1, 10);
    for (int k = 0; k < 20000; ++k) {
        const long double v = mantissa(rng) * std::pow(10.0L, int(rng() % 80) - 40) * (k % 2 ? -1 : 1);
        ASSERT_EQ(NumberText::general(v, u',').toStdString(), printfGeneral(v, ',')) << double(v);
    }
    const QByteArray arabic = QString(QChar(0x066B)).toUtf8();
    for (const double v : {1.5, -0.000125, 1.25e-30, 123456.789, 1e20, 7.0, -0.0, 0.0}) {
        char out[NumberText::GeneralUtf8Bytes + 3];
        const std::size_t n = NumberText::generalUtf8(v, arabic, out);
        EXPECT_EQ(QString::fromUtf8(out, qsizetype(n)), NumberText::general(v, QChar(0x066B))) << v;
    }
    EXPECT_EQ(NumberText::general(2.0L / 3, u',', 3), "0,667");
    EXPECT_EQ(NumberText::general(std::nan(""), u','), "NAN");
    EXPECT_EQ(NumberText::general(-HUGE_VALL, u','), "-INF");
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
