// SPDX-License-Identifier: GPL-3.0-or-later
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "settings/ini_access.h"
#include "settings/numbered_key.h"

namespace quellon {
namespace {

struct NumberCase {
    const char* Text;
    std::int16_t Expected;
};

class IniNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(IniNumberTest, ConvertsOrGivesZero) {
    EXPECT_EQ(IniNumber(GetParam().Text), GetParam().Expected) << '"' << GetParam().Text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniNumberTest,
    ::testing::Values(NumberCase{"0", 0}, NumberCase{"5", 5}, NumberCase{"-1", -1},
                      NumberCase{"+2", 2}, NumberCase{"007", 7}, NumberCase{" 3 ", 3},
                      NumberCase{"32767", 32767}, NumberCase{"-32768", -32768},
                      NumberCase{"32768", 0}, NumberCase{"-32769", 0},
                      NumberCase{"99999999999999999999", 0}, NumberCase{"", 0}, NumberCase{"-", 0},
                      NumberCase{"+", 0}, NumberCase{"+-1", 0}, NumberCase{"--1", 0},
                      NumberCase{"1.5", 0}, NumberCase{"2x", 0}, NumberCase{"x2", 0},
                      NumberCase{"1 2", 0}, NumberCase{"0x10", 0}));

struct KeyCase {
    const char* Prefix;
    int N;
    const char* Expected;
};

class NumberedKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(NumberedKeyTest, PutsSignPositionBetweenPrefixAndNumber) {
    EXPECT_EQ(NumberedKey(GetParam().Prefix, GetParam().N), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberedKeyTest,
    ::testing::Values(KeyCase{"lang", 3, "lang 3"}, KeyCase{"flow", 0, "flow 0"},
                      KeyCase{"sensor", 11, "sensor 11"}, KeyCase{"flows", -1, "flows-1"},
                      KeyCase{"lang", -12, "lang-12"}, KeyCase{"k", INT_MIN, "k-2147483648"}));

}  // namespace
}  // namespace quellon
