#pragma once
// Conversions between the core's UTF-8 text and the UTF-16 text of the Windows API.
#include <string>
#include <string_view>

#include "common/program_error.h"

// A text that is not valid Unicode: UTF-8 with bytes that form no character, or UTF-16 with
// a surrogate that has no partner. Converting it would silently put U+FFFD in its place, so
// that a path would name another file.
class TextConversionError : public ProgramError {
 public:
  using ProgramError::ProgramError;
};

// Both throw TextConversionError for text that is not valid Unicode.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);
