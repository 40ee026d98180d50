// The program's texts: every id the code names has a text in the string table, and the one
// formatter fills placeholders in any order.
#include "common/texts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "tests/support/string_table_file.h"

namespace {

TEST(Texts, EveryIdTheCodeUsesHasATextInTheStringTable) {
  // The ids named anywhere in the program's sources, and every id defined.
  std::set<std::string> used;
  const std::regex id(R"(\bIDS_[A-Z0-9_]+\b)");
  for (const char* folder : {"app", "command_line", "common", "config", "countdown", "plan",
                             "power", "program_wait", "quiet_wait", "resources", "run_first"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             std::filesystem::path(TIMER_SOURCE_DIR) / folder)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".cpp" && extension != ".h") continue;
      std::ifstream in(entry.path());
      std::stringstream content;
      content << in.rdbuf();
      const std::string source = content.str();
      for (std::sregex_iterator it(source.begin(), source.end(), id), end; it != end; ++it)
        used.insert(it->str());
    }
  }
  ASSERT_GT(used.size(), 50u) << "the sources were not found";
  for (const std::string& name : used) {
    const auto defined = string_table_file::ids().find(name);
    ASSERT_NE(defined, string_table_file::ids().end()) << name << " is not defined";
    const auto text = string_table_file::texts().find(defined->second);
    EXPECT_TRUE(text != string_table_file::texts().end() && !text->second.empty())
        << name << " has no text in the string table";
  }
}

TEST(Texts, PlaceholdersAreFilledInAnyOrder) {
  const struct {
    const char* pattern;
    const char* filled;
  } cases[] = {
      {"%1 und %2", "a und b"}, {"%2 vor %1", "b vor a"}, {"%1, %1", "a, a"},
      {"%3 fehlt", "%3 fehlt"},  // no third argument: the placeholder stays
      {"100% %", "100% %"},     {"%1:%2 ", "a:b "},       {"ohne", "ohne"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fillPlaceholders(c.pattern, {"a", "b"}), c.filled) << c.pattern;
  // %0 is no placeholder; %9 is the last one.
  EXPECT_EQ(fillPlaceholders("%0 bleibt", {"a"}), "%0 bleibt");
  EXPECT_EQ(fillPlaceholders("%9%1", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}), "91");
  // A text the source does not know shows as its id, so that it can be found.
  EXPECT_EQ(text(99999), "#99999");
}

}  // namespace
