#include "config/str_to_int.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct Case {
  const char* text;
  std::optional<std::int32_t> value;  // nullopt: a ConversionError
};

const Case kCases[] = {
    {"0", 0},
    {"42", 42},
    {"-42", -42},
    {"+5", 5},
    {" 5", 5},
    {"   -7", -7},
    {"010", 10},
    {"2147483647", 2147483647},
    {"-2147483648", INT32_MIN},
    {"000000000002147483647", 2147483647},
    {"$FF", 255},
    {"$ff", 255},
    {"x1A", 26},
    {"X1a", 26},
    {"0x10", 16},
    {"0X10", 16},
    {"0x7FFFFFFF", 2147483647},
    {"0xFFFFFFFF", -1},
    {"$80000000", INT32_MIN},
    {"-$10", -16},
    {"+0x10", 16},
    {"-0xFFFFFFFF", 1},
    {"$00000001", 1},
    {"abc", std::nullopt},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"5 ", std::nullopt},
    {"\t5", std::nullopt},
    {"5x", std::nullopt},
    {"1.0", std::nullopt},
    {"-", std::nullopt},
    {"+", std::nullopt},
    {"--5", std::nullopt},
    {"- 5", std::nullopt},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"99999999999999999999", std::nullopt},
    {"$", std::nullopt},
    {"0x", std::nullopt},
    {"x", std::nullopt},
    {"$123456789", std::nullopt},
    {"0x000000001", std::nullopt},
    {"$FG", std::nullopt},
    {"0x-1", std::nullopt},
    {"0x 1", std::nullopt},
};

void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class StrToIntTest : public ::testing::TestWithParam<Case> {};

TEST_P(StrToIntTest, ConvertsOrRejects) {
  const Case& c = GetParam();
  if (c.value) {
    EXPECT_EQ(strToInt(c.text), *c.value);
  } else {
    try {
      strToInt(c.text);
      FAIL() << "no error";
    } catch (const ConversionError& error) {
      EXPECT_EQ(error.what(), "„" + std::string(c.text) + "“ ist kein gültiger ganzzahliger Wert");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, StrToIntTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return "Case" + std::to_string(info.index);
                         });

}  // namespace
