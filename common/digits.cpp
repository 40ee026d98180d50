#include "common/digits.h"

std::string zeroPadded(std::int64_t value, int minimumDigits) {
  // The magnitude in unsigned arithmetic, so that the most negative value has one too.
  const std::uint64_t magnitude =
      value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : std::uint64_t(value);
  std::string digits = std::to_string(magnitude);
  if (static_cast<int>(digits.size()) < minimumDigits)
    digits.insert(0, static_cast<std::size_t>(minimumDigits) - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

std::string hexadecimal(std::uint32_t value) {
  std::string text = "0x00000000";
  for (std::size_t i = text.size(); value != 0; value >>= 4)
    text[--i] = "0123456789ABCDEF"[value & 0xF];
  return text;
}
