#pragma once
// Conversions between the core's UTF-8 text and the UTF-16 text of the Windows API.
#include <string>
#include <string_view>

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);
