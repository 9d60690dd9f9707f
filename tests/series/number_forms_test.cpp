// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "series/number_forms.h"
#include "support/users_locale.h"

namespace quellon {
namespace {

// Checks the text forms and roundings of numbers against literal results. Two tables drive
// FixedThreeDecimals and SignedNumberForm through value-parameterised tests, so a new case is one
// more row, while PaddedNumber and the two roundings are called directly. The last test repeats
// some forms under locales with a decimal comma, because the mark must come from the argument or
// the form itself.
struct FixedCase {
    double Value;
    char Separator;
    std::string Expected;
};

class FixedThreeDecimalsTest : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedThreeDecimalsTest, Formats) {
    const FixedCase& c = GetParam();
    EXPECT_EQ(FixedThreeDecimals(c.Value, c.Separator), c.Expected);
}

// The tie rule works on the stored double, not on the decimal as typed: 9.9995 has no exact double
// and the nearest one lies just below the half, so it gives 9.999, while 9.99951 carries through
// to 10.000.
INSTANTIATE_TEST_SUITE_P(
    Numbers, FixedThreeDecimalsTest,
    ::testing::Values(FixedCase{0, '.', "0.000"}, FixedCase{1.25, ',', "1,250"},
                      FixedCase{0.5, '.', "0.500"}, FixedCase{9.15, '.', "9.150"},
                      FixedCase{-0.01, '.', "-0.010"}, FixedCase{12345.678, '.', "12345.678"},
                      FixedCase{1e6, ',', "1000000,000"},
                      // Exact halves round away from zero (printf would give 0.062).
                      FixedCase{0.0625, '.', "0.063"}, FixedCase{-0.0625, '.', "-0.063"},
                      FixedCase{2.5e-4, '.', "0.000"}, FixedCase{9.9995, '.', "9.999"},
                      FixedCase{9.99951, '.', "10.000"}, FixedCase{999.9999, '.', "1000.000"},
                      // Rounding to zero drops the sign.
                      FixedCase{-0.0001, '.', "0.000"}, FixedCase{-0.0, '.', "0.000"},
                      // The largest stored value, written out in full.
                      FixedCase{3.4028234663852886e38, '.',
                                "340282346638528859811704183484516925440.000"}));

struct SignedCase {
    double Value;
    std::string Expected;
};

class SignedNumberFormTest : public ::testing::TestWithParam<SignedCase> {};

TEST_P(SignedNumberFormTest, Formats) {
    EXPECT_EQ(SignedNumberForm(GetParam().Value), GetParam().Expected);
}

// A value that is not negative gets a space where the minus would stand, and a lone zero before
// the mark is dropped: 0.5 gives " .5". Twelve digits before the mark leave room for three after
// it.
INSTANTIATE_TEST_SUITE_P(Numbers, SignedNumberFormTest,
                         ::testing::Values(SignedCase{25, " 25"}, SignedCase{25.4, " 25.4"},
                                           SignedCase{0.5, " .5"}, SignedCase{-0.5, "-.5"},
                                           SignedCase{-1, "-1"}, SignedCase{0, " 0"},
                                           SignedCase{-0.0, " 0"}, SignedCase{6553.5, " 6553.5"},
                                           SignedCase{26.1, " 26.1"}, SignedCase{0.1, " .1"},
                                           SignedCase{127, " 127"},
                                           // Fifteen significant digits at most.
                                           SignedCase{1.0 / 3, " .333333333333333"},
                                           SignedCase{123456789012.345678, " 123456789012.346"}));

TEST(PaddedNumberTest, PadsAndWritesLongNumbersInFull) {
    EXPECT_EQ(PaddedNumber(1, 4), "0001");
    EXPECT_EQ(PaddedNumber(9999, 4), "9999");
    // The width is a minimum: a fifth digit is kept, not cut.
    EXPECT_EQ(PaddedNumber(10000, 4), "10000");
    EXPECT_EQ(PaddedNumber(32767, 4), "32767");
    EXPECT_EQ(PaddedNumber(0, 2), "00");
    EXPECT_EQ(PaddedNumber(7, 2), "07");
    EXPECT_EQ(PaddedNumber(63, 2), "63");
}

// Halves go towards plus infinity here, not away from zero as in FixedThreeDecimals: -0.125 is
// -12.5 hundredths and becomes -12, not -13.
TEST(RoundingTest, HalvesGoUp) {
    EXPECT_DOUBLE_EQ(RoundToHundredths(0.125), 0.13);
    EXPECT_DOUBLE_EQ(RoundToHundredths(-0.125), -0.12);
    EXPECT_DOUBLE_EQ(RoundToHundredths(-0.126), -0.13);
    EXPECT_DOUBLE_EQ(RoundToTenths(20.25), 20.3);
    EXPECT_DOUBLE_EQ(RoundToTenths(-0.25), -0.2);
    EXPECT_DOUBLE_EQ(RoundToTenths(373.15), 373.2);
}

// Qt sets the C library's locale from the desktop's; in German and Dutch its
// decimal mark is a comma, which no number form may take from it.
TEST(NumberFormsInUsersLocales, KeepTheirOwnDecimalMark) {
    for (const char* name : {"de_DE.UTF-8", "nl_NL.UTF-8"}) {
        SCOPED_TRACE(name);
        const test::UsersLocale locale{QString::fromLatin1(name)};
        // Without the locale the checks below could pass without a decimal comma ever being in
        // force.
        ASSERT_TRUE(locale.IsSet()) << "localedef could not make the locale";
        EXPECT_EQ(FixedThreeDecimals(17.79, '.'), "17.790");
        EXPECT_EQ(FixedThreeDecimals(-0.0625, ','), "-0,063");
        EXPECT_EQ(SignedNumberForm(25.4), " 25.4");
        EXPECT_EQ(SignedNumberForm(1.0 / 3), " .333333333333333");
    }
}

}  // namespace
}  // namespace quellon
