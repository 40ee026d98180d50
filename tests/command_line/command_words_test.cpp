// The words of a command line as Windows programs take it apart, and words put together so that
// they come apart again as they were.
#include "command_line/command_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

TEST(CommandWords, ALineComesApartAsWindowsProgramsTakeIt) {
  const struct {
    const char* line;
    Words words;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"/at 23:00  /noask ", {"/at", "23:00", "/noask"}},
      {"a\tb", {"a", "b"}},
      {"\"C:\\Program Files\\x.exe\" b", {"C:\\Program Files\\x.exe", "b"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"\"", {""}},
      {"\"\" x", {"", "x"}},
      {"\\\\server\\share", {"\\\\server\\share"}},
      {"a\\\"b", {"a\"b"}},        // 2n+1 backslashes: n and a quote
      {"a\\\\\"b c\"", {"a\\b c"}},  // 2n: n, and the quote groups
      {"\"a\\\\\"", {"a\\"}},
      {"\"x \\\"y\\\" z\"", {"x \"y\" z"}},
      {"\"a\"\"b\"", {"a\"b"}},  // within quotes, the second of two is a quote and ends them
      {"\"a\"\"b c\"", {"a\"b", "c"}},
      {"\"unclosed quote", {"unclosed quote"}},
  };
  for (const auto& c : cases) EXPECT_EQ(commandLineWords(c.line), c.words) << c.line;
}

TEST(CommandWords, QuotedWordsComeApartAsTheyWere) {
  const Words words = {"",
                       "plain",
                       "two words",
                       "\t",
                       "\"",
                       "\"\"",
                       "say \"hi\"",
                       "C:\\Program Files\\",
                       "C:\\Ziel\\\\",
                       "a\\\"b",
                       "\\\\nas\\s\\x.cmd",
                       "50% ^ & | <a> %PATH%",
                       "Grüße ☃"};
  for (const std::string& word : words)
    EXPECT_EQ(commandLineWords(quotedWord(word)), Words{word}) << quotedWord(word);
  EXPECT_EQ(commandLineWords(joinedWords(words)), words) << joinedWords(words);
  // Plain words stay as they are, as the plan's task always wrote them.
  EXPECT_EQ(joinedWords({"/at", "23:00", "/late", "60"}), "/at 23:00 /late 60");
}

}  // namespace
