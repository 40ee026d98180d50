#include "countdown/delay_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "countdown/countdown.h"

namespace {

// Two text fields, read through fieldValue like the real spin edits.
class TextFields : public DelayFields {
 public:
  std::string stundeText = "0";
  std::string minuteText = "0";
  std::int32_t stunde() const override { return fieldValue(stundeText); }
  void setStunde(std::int32_t v) override { stundeText = std::to_string(v); }
  std::int32_t minute() const override { return fieldValue(minuteText); }
  void setMinute(std::int32_t v) override { minuteText = std::to_string(v); }
};

struct RuleCase {
  const char* name;
  const char* stundeBefore;
  const char* minuteBefore;
  const char* stundeAfter;
  const char* minuteAfter;
};

class DelayRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(DelayRule, CarriesBorrowsAndClamps) {
  const RuleCase& c = GetParam();
  TextFields fields;
  fields.stundeText = c.stundeBefore;
  fields.minuteText = c.minuteBefore;
  applyDelayRule(fields);
  EXPECT_EQ(fields.stundeText, c.stundeAfter);
  EXPECT_EQ(fields.minuteText, c.minuteAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, DelayRule,
                         ::testing::Values(RuleCase{"SpunUpPast59", "1", "60", "2", "0"},
                                           RuleCase{"SpunDownPast0", "2", "-1", "1", "59"},
                                           RuleCase{"SpunDownAtZeroHours", "0", "-1", "0", "0"},
                                           RuleCase{"HoursSpunBelowZero", "-1", "30", "0", "30"},
                                           RuleCase{"LargeHoursStay", "100", "5", "100", "5"},
                                           RuleCase{"SurplusMinutesDropped", "3", "135", "4", "0"},
                                           RuleCase{"MinutesNotANumber", "2", "abc", "2", "abc"},
                                           RuleCase{"HoursNotANumberCarry", "x", "60", "1", "0"},
                                           RuleCase{"CarryAtLargestHourDoesNotWrap", "2147483647",
                                                    "60", "2147483647", "0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DelayRule, TypingSeventyFiveDigitByDigit) {
  TextFields fields;
  fields.stundeText = "1";
  fields.minuteText = "7";
  applyDelayRule(fields);  // after the first digit
  EXPECT_EQ(fields.minuteText, "7");
  fields.minuteText += "5";  // the second digit makes 75
  applyDelayRule(fields);
  EXPECT_EQ(fields.stundeText, "2");
  EXPECT_EQ(fields.minuteText, "0");
}

TEST(FieldValue, TextsThatAreNotWholeNumbersReadAsZeroAndHugeNumbersSaturate) {
  const std::pair<const char*, std::int32_t> cases[] = {{"42", 42},
                                                        {"-1", -1},
                                                        {"", 0},
                                                        {"abc", 0},
                                                        {"12abc", 0},
                                                        {" 7", 7},
                                                        {"$1F", 31},
                                                        {"99999999999", 2147483647},
                                                        {" 99999999999", 2147483647},
                                                        {"-99999999999", -2147483647 - 1},
                                                        {"1 000", 0}};
  for (const auto& [text, value] : cases) EXPECT_EQ(fieldValue(text), value) << '"' << text << '"';
}

}  // namespace

namespace {

// A sign is part of a number, not one by itself: "+99999999999" is a huge delay, which reads as
// the largest value so that Start refuses it; a sign alone reads as 0.
TEST(FieldValue, ASignCountsOnlyBeforeDigits) {
  const std::pair<const char*, std::int32_t> cases[] = {
      {"+99999999999", 2147483647}, {"+5", 5}, {"-", 0}, {"+", 0}, {" +", 0}};
  for (const auto& [text, value] : cases) EXPECT_EQ(fieldValue(text), value) << '"' << text << '"';
  Countdown countdown;
  EXPECT_THROW(countdown.start(0, fieldValue("+99999999999")), DelayTooLong);
  EXPECT_THROW(countdown.start(fieldValue("+99999999999"), 0), DelayTooLong);
}

}  // namespace
