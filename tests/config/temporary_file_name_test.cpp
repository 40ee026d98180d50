#include "config/temporary_file_name.h"

#include <gtest/gtest.h>

namespace {

TEST(TemporaryFileName, ATargetsTemporaryNameCarriesTheProcessAndACounter) {
  EXPECT_EQ(temporaryFileName("/a/setup_shutdown.qel", 1234, 7),
            "/a/setup_shutdown.qel.tmp-1234-7");
}

TEST(TemporaryFileName, OnlyThisTargetsPatternIsRecognised) {
  const struct {
    const char* name;
    std::optional<std::uint32_t> process;
  } cases[] = {
      {"setup_shutdown.qel.tmp-1234-7", 1234u},
      {"setup_shutdown.qel.tmp-0-0", 0u},
      {"setup_shutdown.qel.tmp-4294967295-1", 4294967295u},
      {"setup_shutdown.qel", std::nullopt},
      {"setup_shutdown.qel.tmp-", std::nullopt},
      {"setup_shutdown.qel.tmp-1234", std::nullopt},
      {"setup_shutdown.qel.tmp-1234-", std::nullopt},
      {"setup_shutdown.qel.tmp--7", std::nullopt},
      {"setup_shutdown.qel.tmp-12a4-7", std::nullopt},
      {"setup_shutdown.qel.tmp-1234-7.bak", std::nullopt},
      {"setup_shutdown.qel.tmp-4294967296-1", std::nullopt},
      // Past 64 bits; taken modulo 2^64 it would read as 1234.
      {"setup_shutdown.qel.tmp-18446744073709552850-7", std::nullopt},
      {"setup_shutdown.qel.bak.tmp-1234-7", std::nullopt},
      {"other.qel.tmp-1234-7", std::nullopt},
      {"setup_shutdown.xml.tmp-1234-7", std::nullopt},  // another target of the same length
      {"setup_shutdown.qel.old-1234-7", std::nullopt},
      {"xsetup_shutdown.qel.tmp-1234-7", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(temporaryFileProcess(c.name, "setup_shutdown.qel"), c.process) << c.name;
}

}  // namespace
