#include "config/str_to_int.h"

#include <cstddef>
#include <utility>

#include "common/texts.h"

namespace {

constexpr std::size_t kMaxHexDigits = 8;
constexpr std::uint32_t kInt32Max = 0x7FFFFFFFu;

[[noreturn]] void fail(std::string_view text) { throw ConversionError(std::string(text)); }

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Two's-complement reading of a 32-bit pattern without relying on implementation-defined casts.
std::int32_t fromBits(std::uint32_t bits) {
  if (bits <= kInt32Max) return static_cast<std::int32_t>(bits);
  return -static_cast<std::int32_t>(0xFFFFFFFFu - bits) - 1;
}

}  // namespace

ConversionError::ConversionError(std::string text)
    : ProgramError(formatText(IDS_NOT_A_WHOLE_NUMBER, {text})), text_(std::move(text)) {}

std::int32_t strToInt(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;

  bool negative = false;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
    negative = text[pos] == '-';
    ++pos;
  }

  bool hex = false;
  if (pos < text.size() && (text[pos] == '$' || text[pos] == 'x' || text[pos] == 'X')) {
    hex = true;
    ++pos;
  } else if (pos + 1 < text.size() && text[pos] == '0' &&
             (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
    hex = true;
    pos += 2;
  }

  const std::string_view digits = text.substr(pos);
  if (digits.empty()) fail(text);

  if (hex) {
    if (digits.size() > kMaxHexDigits) fail(text);
    std::uint32_t bits = 0;
    for (char c : digits) {
      const int value = hexDigitValue(c);
      if (value < 0) fail(text);
      bits = (bits << 4) | static_cast<std::uint32_t>(value);
    }
    return fromBits(negative ? 0u - bits : bits);
  }

  // The magnitude may reach 2^31 only for a negative number.
  const std::uint32_t limit = negative ? kInt32Max + 1u : kInt32Max;
  std::uint32_t magnitude = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') fail(text);
    const auto digit = static_cast<std::uint32_t>(c - '0');
    if (magnitude > (limit - digit) / 10) fail(text);
    magnitude = magnitude * 10 + digit;
  }
  return fromBits(negative ? 0u - magnitude : magnitude);
}
