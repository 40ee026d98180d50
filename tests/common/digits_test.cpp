// Numbers as text by hand, against what the printf formats they replace give.
#include "common/digits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(DigitsTest, ZeroPaddedIsPrintfsPrecision) {
  const struct {
    std::int64_t value;
    int digits;
    const char* text;
  } cases[] = {
      {0, 2, "00"},      {7, 2, "07"},
      {59, 2, "59"},     {123, 2, "123"},
      {-5, 2, "-05"},    {-42, 2, "-42"},
      {2024, 4, "2024"}, {999, 4, "0999"},
      {5, 1, "5"},       {std::numeric_limits<std::int64_t>::min(), 2, "-9223372036854775808"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(zeroPadded(c.value, c.digits), c.text);
  }
}

TEST(DigitsTest, HexadecimalHasEightUpperCaseDigits) {
  const struct {
    std::uint32_t value;
    const char* text;
  } cases[] = {
      {0x8007000E, "0x8007000E"}, {0x80004005, "0x80004005"}, {0xFFFFFFFF, "0xFFFFFFFF"},
      {0xABCDEF01, "0xABCDEF01"}, {0x1, "0x00000001"},        {0, "0x00000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(hexadecimal(c.value), c.text);
  }
}

}  // namespace
