#include "countdown/delay_entry.h"

#include <limits>
#include <string>

#include "config/str_to_int.h"

void applyDelayRule(DelayFields& fields) {
  if (fields.minute() >= 60) {
    fields.setMinute(0);
    // A carry into the largest hour value stays there rather than wrapping to negative.
    const std::int32_t stunde = fields.stunde();
    if (stunde < std::numeric_limits<std::int32_t>::max()) fields.setStunde(stunde + 1);
  }
  if (fields.minute() < 0) {
    if (fields.stunde() <= 0) fields.setMinute(0);
    if (fields.stunde() > 0) {
      fields.setStunde(fields.stunde() - 1);
      fields.setMinute(59);
    }
  }
  if (fields.stunde() < 0) fields.setStunde(0);
}

namespace {

// A plain decimal number, possibly after blanks and a sign, however many digits it has.
bool isDecimalNumber(std::string_view text) {
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return false;
  text.remove_prefix(start);
  if (text.front() == '-' || text.front() == '+') text.remove_prefix(1);
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::int32_t fieldValue(std::string_view text) {
  try {
    return strToInt(text);
  } catch (const ConversionError&) {
    // A number too large for the field reads as the largest value rather than as 0, so a
    // mistyped huge delay is refused at Start instead of switching the computer off at once.
    if (isDecimalNumber(text)) {
      const bool negative = text.find('-') != std::string_view::npos;
      return negative ? std::numeric_limits<std::int32_t>::min()
                      : std::numeric_limits<std::int32_t>::max();
    }
    return 0;
  }
}
