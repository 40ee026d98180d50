#pragma once
// Text to whole number as the settings file stores it: decimal, or a 32-bit hexadecimal pattern.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "common/program_error.h"

// A text that is not a whole number; the message quotes it.
class ConversionError : public ProgramError {
 public:
  explicit ConversionError(std::string text);
  // With a message that says more, where the text was found.
  ConversionError(std::string text, std::string message)
      : ProgramError(std::move(message)), text_(std::move(text)) {}
  // The text that is not a whole number.
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Accepts leading spaces, an optional "-" or "+", then decimal digits (signed 32-bit range) or
// one to eight hexadecimal digits after "$", "x", "X", "0x" or "0X", taken as a 32-bit pattern
// (so "0xFFFFFFFF" is -1; a minus sign negates the pattern). Nothing may follow the digits.
// Throws ConversionError for anything else, including the empty or all-blank text.
std::int32_t strToInt(std::string_view text);
