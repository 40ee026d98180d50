#include "app/countdown.h"

#include <cstdio>

DelayTooLong::DelayTooLong()
    : std::runtime_error(
          "Die Wartezeit ist zu lang: höchstens 2147483647 Sekunden (596523 Stunden und 14 "
          "Minuten) sind möglich.") {}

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
  --RestSekunden;
  return result;
}

void Countdown::reset() { RestTage = RestStunden = RestMinuten = RestSekunden = 0; }

std::string statusText(std::int32_t tage, std::int32_t stunden, std::int32_t minuten,
                       std::int32_t sekunden) {
  char buffer[64];
  if (tage > 0) {
    std::snprintf(buffer, sizeof buffer, "Tage: %d .. Sekunden: %2.2d", tage, sekunden);
  } else if (stunden > 0) {
    std::snprintf(buffer, sizeof buffer, "Stunden: %d .. Sekunden: %2.2d", stunden, sekunden);
  } else if (minuten > 0) {
    std::snprintf(buffer, sizeof buffer, "%2.2d:%2.2d ", minuten, sekunden);
  } else if (sekunden > 0) {
    std::snprintf(buffer, sizeof buffer, "%d", sekunden);
  } else {
    return {};
  }
  return buffer;
}
