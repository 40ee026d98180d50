#include "countdown/countdown.h"

#include "common/digits.h"
#include "common/texts.h"

DelayTooLong::DelayTooLong() : ProgramError(text(IDS_DELAY_TOO_LONG)) {}

std::int32_t Countdown::start(std::int32_t hours, std::int32_t minutes) {
  const std::int32_t tage = hours / 24;
  const std::int32_t stunden = tage > 0 ? hours % 24 : hours;
  // Computed in 64 bits: hours are unbounded, and the product must not overflow.
  const std::int64_t total =
      std::int64_t{tage} * 86400 + std::int64_t{stunden} * 3600 + std::int64_t{minutes} * 60;
  if (total > kMaxSeconds) throw DelayTooLong();
  RestTage = tage;
  RestStunden = stunden;
  RestMinuten = minutes;
  RestSekunden = 0;
  return static_cast<std::int32_t>(total);
}

TickResult Countdown::tick() {
  if (RestSekunden < 0) {
    --RestMinuten;
    RestSekunden = 59;
    if (RestMinuten < 0) {
      --RestStunden;
      RestMinuten = 59;
      if (RestStunden < 0) {
        --RestTage;
        RestStunden = 23;
        if (RestTage < 0) return TickResult{true, {}};
      }
    }
  }
  TickResult result{false, statusText(RestTage, RestStunden, RestMinuten, RestSekunden)};
  result.secondsShown = secondsToShow();
  const bool lastMinute = RestTage == 0 && RestStunden == 0 &&
                          (RestMinuten == 0 || (RestMinuten == 1 && RestSekunden == 0));
  if (lastMinute) result.lastMinuteSeconds = RestMinuten * 60 + RestSekunden;
  --RestSekunden;
  return result;
}

void Countdown::extendByMinutes(std::int32_t minutes) {
  RestMinuten += minutes;
  RestStunden += RestMinuten / 60;
  RestMinuten %= 60;
  RestTage += RestStunden / 24;
  RestStunden %= 24;
}

void Countdown::reset() { RestTage = RestStunden = RestMinuten = RestSekunden = 0; }

std::int64_t Countdown::secondsToShow() const {
  // A second below zero is the minute before it (the tick borrows it first), so the sum holds
  // either way.
  return std::int64_t{RestTage} * 86400 + std::int64_t{RestStunden} * 3600 +
         std::int64_t{RestMinuten} * 60 + RestSekunden;
}

Progress extendedProgress(Progress progress, std::int32_t seconds) {
  const auto grown = [seconds](std::int32_t value) {
    const std::int64_t sum = std::int64_t{value} + seconds;
    return static_cast<std::int32_t>(sum > Countdown::kMaxSeconds ? Countdown::kMaxSeconds : sum);
  };
  return Progress{grown(progress.maximum), grown(progress.position)};
}

namespace {

// A number with at least two digits ("%2.2d").
std::string twoDigits(std::int32_t value) { return zeroPadded(value, 2); }

}  // namespace

std::string statusText(std::int32_t tage, std::int32_t stunden, std::int32_t minuten,
                       std::int32_t sekunden) {
  if (tage > 0) return formatText(IDS_STATUS_DAYS, {std::to_string(tage), twoDigits(sekunden)});
  if (stunden > 0)
    return formatText(IDS_STATUS_HOURS, {std::to_string(stunden), twoDigits(sekunden)});
  if (minuten > 0) return formatText(IDS_STATUS_MINUTES, {twoDigits(minuten), twoDigits(sekunden)});
  if (sekunden > 0) return formatText(IDS_STATUS_SECONDS, {std::to_string(sekunden)});
  return {};
}
