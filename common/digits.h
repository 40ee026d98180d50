#pragma once
// Numbers as text, formatted by hand: the C library's printf family, used for a few padded
// numbers, would add its whole formatter (with the floating-point conversions it never needs
// here) to the executable, some 40 KB.
#include <cstdint>
#include <string>

// At least minimumDigits digits, zeros in front, a minus sign before them ("%.2d": 7 -> "07",
// -5 -> "-05", 2024 -> "2024").
std::string zeroPadded(std::int64_t value, int minimumDigits);
// "0x" and eight upper-case hexadecimal digits ("0x%08X": 0x8007000E -> "0x8007000E").
std::string hexadecimal(std::uint32_t value);
