/*
 * Pins down the results of the text helpers, which strip blanks and turn points into commas, and
 * of the array helpers, which find extremes and scale samples into -1 to 1. The array helpers get
 * a raw pointer with a count or index, so these must stay within the vector.
 */
#include "QRL.h"

#include <gtest/gtest.h>
#include <cmath>
#include <vector>

TEST(ProbelDel, RemovesEveryKindOfBlankAndNothingElse)
{
    // The third row holds U+00A0 and U+202F, so stripping only ASCII blanks would fail it.
    const struct {
        QString in, out;
    } cases[] = {
        {"Peak value", "Peakvalue"},
        {" 1 234,5\t", "1234,5"},
        {QString::fromUtf8("1\u00a0234\u202f5"), "12345"},
        {"   ", ""},
        {"", ""},
        {"a-b_c", "a-b_c"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProbelDel(c.in), c.out) << c.in.toStdString();
}

TEST(TchkVZpt, TurnsEveryPointIntoACommaAndLeavesOtherTextsAlone)
{
    EXPECT_EQ(TchkVZpt("0.25"), "0,25");
    EXPECT_EQ(TchkVZpt("0,25"), "0,25");
    EXPECT_EQ(TchkVZpt("1.2.3"), "1,2,3");
    EXPECT_EQ(TchkVZpt("Time1"), "Time1");
    EXPECT_EQ(TchkVZpt(""), "");
}

TEST(Extremes, MaximaAndMinimaOverTheFirstNElements)
{
    const std::vector<double> v{3, -7.5, 2, 9, -1};
    EXPECT_EQ(Maxa(v.data(), 5), 9);
    // Maxa compares magnitudes: 3, -7.5, 2 gives 7.5, while Maxm keeps the sign and gives 3.
    EXPECT_EQ(Maxa(v.data(), 3), 7.5);
    EXPECT_EQ(Maxm(v.data(), 3), 3);
    EXPECT_EQ(Mina(v.data(), 5), -7.5);
    EXPECT_EQ(Maxm(v.data(), 1), 3);
    // An empty array has the neutral value 0 for all three.
    EXPECT_EQ(Maxa(v.data(), 0), 0);
    EXPECT_EQ(Maxm(v.data(), 0), 0);
    EXPECT_EQ(Mina(v.data(), 0), 0);
}

TEST(Normalisation, ScalesIntoMinusOneToOneAndGivesAFlatLineForADegenerateScale)
{
    const std::vector<double> v{-4, 0, 2, 8};
    const double scale = Maxa(v.data(), 4);
    for (std::uint16_t i = 0; i < 4; ++i) {
        EXPECT_GE(Normir(v.data(), i, scale), -1);
        EXPECT_LE(Normir(v.data(), i, scale), 1);
    }
    EXPECT_EQ(Normir(v.data(), 3, scale), 1);
    // The maximum is passed before the minimum; the midpoint of 8 and -4 is 2, which maps to 0.
    EXPECT_EQ(NormirMM(v.data(), 0, 8, -4), -1);
    EXPECT_EQ(NormirMM(v.data(), 3, 8, -4), 1);
    EXPECT_DOUBLE_EQ(NormirMM(v.data(), 2, 8, -4), 0);

    const std::vector<double> flat{5, 5, 5};
    // A zero scale or range must give 0, not a NaN from dividing by zero.
    EXPECT_EQ(Normir(flat.data(), 1, 0), 0);
    EXPECT_EQ(NormirMM(flat.data(), 1, 5, 5), 0);
    EXPECT_TRUE(std::isfinite(NormirMM(flat.data(), 2, 5, 5)));
}
