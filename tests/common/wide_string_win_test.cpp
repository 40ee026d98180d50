// UTF-8 and UTF-16 at the Windows boundary: valid text round-trips, invalid text is refused
// instead of turning into U+FFFD.
#include "common/win/wide_string_win.h"

#include <gtest/gtest.h>

namespace {

TEST(WideString, ValidTextRoundTrips) {
  const struct {
    const char* utf8;
    const wchar_t* utf16;
  } cases[] = {
      {"", L""},
      {"Start", L"Start"},
      {"Bestätigen", L"Best\u00E4tigen"},
      {"C:\\Zeitschaltuhr\\", L"C:\\Zeitschaltuhr\\"},
      {"\xF0\x9F\x98\x80", L"\xD83D\xDE00"},  // a character beyond the first plane
  };
  for (const auto& c : cases) {
    EXPECT_EQ(widen(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(narrow(c.utf16), c.utf8) << c.utf8;
  }
}

TEST(WideString, TextThatIsNotValidUnicodeIsRefused) {
  const std::wstring lonely[] = {
      L"a\xD800",            // high surrogate at the end
      L"\xDC00z",            // low surrogate without a high one
      L"\xDE00\xD83D",       // the two halves the wrong way round
      L"Ordner\xD800\\x\\",  // in the middle of a path
  };
  for (const std::wstring& text : lonely) EXPECT_THROW(narrow(text), TextConversionError);
  const std::string broken[] = {
      "\xFF",          // no UTF-8 byte at all
      "\xC0\xAF",      // an overlong '/'
      "a\xE2\x82",     // cut off
      "\xED\xA0\x80",  // a surrogate encoded in UTF-8
  };
  for (const std::string& text : broken) EXPECT_THROW(widen(text), TextConversionError);
}

}  // namespace
