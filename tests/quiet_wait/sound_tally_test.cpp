// The sound's meters as the wait reads them: which device's peak counts, how the readings of a
// quarter second add up to time heard, and the level the dialog shows.
#include "quiet_wait/sound_tally.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(SoundTally, TheLoudestDeviceCountsAndAnUnreadDeviceMayHaveBeenIt) {
  const struct {
    const char* name;
    MeterReading devices;
    std::optional<double> loudest;
  } cases[] = {
      {"no device: nothing can play", {}, 0.0},
      {"a silent device", {0.0f}, 0.0},
      {"the speakers silent, the headset playing", {0.0f, 0.25f}, 0.25},
      {"the louder of two that play", {0.5f, 0.25f}, 0.5},
      {"a device that cannot be read beside silent ones", {0.0f, std::nullopt}, std::nullopt},
      {"a device that cannot be read beside one below the threshold",
       {0.002f, std::nullopt},
       std::nullopt},
      {"one that plays is heard whatever the unread one does", {std::nullopt, 0.25f}, 0.25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<double> loudest = loudestPeak(c.devices);
    ASSERT_EQ(loudest.has_value(), c.loudest.has_value());
    if (loudest) {
      EXPECT_FLOAT_EQ(static_cast<float>(*loudest), static_cast<float>(*c.loudest));
    }
  }
}

TEST(SoundTally, HeardMeansAboveMinus50Dbfs) {
  const struct {
    double peak;
    bool heard;
    const char* text;
  } cases[] = {
      {1.0, true, "Ton: 0 dB"},
      {0.125, true, "Ton: \u221218 dB"},
      {0.01, true, "Ton: \u221240 dB"},
      {0.0032, true, "Ton: \u221250 dB"},  // -49.9 dBFS, shown rounded
      {0.0031, false, "still"},            // -50.2 dBFS
      {0.0, false, "still"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.peak);
    EXPECT_EQ(heard(c.peak), c.heard);
    EXPECT_EQ(soundLevelText(c.peak), c.text);
  }
}

// Readings a quarter second apart, each standing for the time since the one before.
TEST(SoundTally, EachReadingStandsForTheTimeSinceTheOneBeforeAtMostHalfASecond) {
  struct Reading {
    std::uint64_t atMs;
    std::optional<MeterReading> devices;  // nothing: the devices could not be listed
  };
  const MeterReading playing{0.25f};
  const MeterReading silent{0.0f};
  const struct {
    const char* name;
    std::vector<Reading> readings;
    std::uint64_t heardMs;
    std::uint64_t unknownMs;
  } cases[] = {
      {"the first reading stands for no time", {{1000, playing}}, 0, 0},
      {"a second of sound",
       {{0, silent}, {250, playing}, {500, playing}, {750, playing}, {1000, playing}},
       1000,
       0},
      {"silence between", {{0, playing}, {250, silent}, {500, playing}}, 250, 0},
      {"a reading after the program stood for ten seconds stands for half a second",
       {{0, silent}, {10000, playing}},
       500,
       0},
      {"a reading that comes again at the same time adds nothing",
       {{0, silent}, {250, playing}, {250, playing}},
       250,
       0},
      {"readings without a device list are time not known",
       {{0, silent}, {250, std::nullopt}, {500, std::nullopt}, {750, playing}},
       250,
       500},
      {"a device that cannot be read is time not known",
       {{0, silent}, {250, MeterReading{std::nullopt}}},
       0,
       250},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SoundTally tally;
    for (const Reading& reading : c.readings) {
      if (reading.devices)
        tally.add(reading.atMs, *reading.devices);
      else
        tally.addUnreadable(reading.atMs);
    }
    EXPECT_EQ(tally.reading().heardMs, c.heardMs);
    EXPECT_EQ(tally.reading().unknownMs, c.unknownMs);
  }
}

// The dialog's live level: the loudest reading of the last second, so that a level read once a
// second does not depend on the moment it is read.
TEST(SoundTally, TheRecentPeakIsTheLoudestOfTheLastSecond) {
  SoundTally tally;
  EXPECT_FALSE(tally.reading().recentPeak) << "no reading yet";
  tally.add(0, MeterReading{0.5f});
  tally.add(250, MeterReading{0.0f});
  tally.add(750, MeterReading{0.1f});
  ASSERT_TRUE(tally.reading().recentPeak);
  EXPECT_FLOAT_EQ(static_cast<float>(*tally.reading().recentPeak), 0.5f);
  tally.add(1000, MeterReading{0.0f});  // the reading at 0 is a second old now
  EXPECT_FLOAT_EQ(static_cast<float>(*tally.reading().recentPeak), 0.1f);
  tally.add(2000, MeterReading{});
  EXPECT_FLOAT_EQ(static_cast<float>(*tally.reading().recentPeak), 0.0f) << "no device now";
  tally.addUnreadable(2250);
  EXPECT_FALSE(tally.reading().recentPeak) << "the latest reading failed";
}

}  // namespace
