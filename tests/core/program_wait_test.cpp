// The programs the window menu offers to wait for, from the windows the system lists.
#include "app/program_wait.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::uint32_t kOwnProcess = 100;

TEST(ProgramMenuEntries, OneEntryPerOtherProcessInTheWindowsOrder) {
  const std::string title61(61, 't');
  const std::string title60(60, 's');
  const std::vector<ProgramWindow> windows = {
      {7, "Film 1 – Kodierung", "render.exe"},
      {kOwnProcess, "Abschalt-Timer", "timer.exe"},
      {8, "Film 2 – Kodierung", "render.exe"},  // a second copy of the same program
      {7, "Einstellungen", "render.exe"},       // another window of a listed process
      {9, title61, "long.exe"},
      {10, title60, "edge.exe"},
  };
  const struct {
    std::uint32_t processId;
    std::string imageName, text;
  } expected[] = {
      {7, "render.exe", "Film 1 – Kodierung – render.exe"},
      {8, "render.exe", "Film 2 – Kodierung – render.exe"},
      {9, "long.exe", std::string(59, 't') + "… – long.exe"},
      {10, "edge.exe", title60 + " – edge.exe"},
  };
  const std::vector<ProgramMenuEntry> entries = programMenuEntries(windows, kOwnProcess);
  ASSERT_EQ(entries.size(), std::size(expected));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(entries[i].processId, expected[i].processId);
    EXPECT_EQ(entries[i].imageName, expected[i].imageName);
    EXPECT_EQ(entries[i].text, expected[i].text);
  }
}

// Titles are cut by characters, not bytes: an umlaut is never split, and a title of 60 umlauts
// (120 bytes) stays whole.
TEST(ProgramMenuEntries, LongTitlesAreCutByCharacters) {
  std::string umlauts60, umlauts59;
  for (int i = 0; i < 60; ++i) umlauts60 += "ä";
  for (int i = 0; i < 59; ++i) umlauts59 += "ä";
  const std::vector<ProgramMenuEntry> entries = programMenuEntries(
      {{1, umlauts60, "a.exe"}, {2, umlauts60 + "ä", "b.exe"}}, kOwnProcess);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].text, umlauts60 + " – a.exe");
  EXPECT_EQ(entries[1].text, umlauts59 + "… – b.exe");
}

}  // namespace
