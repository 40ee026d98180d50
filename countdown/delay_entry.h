#pragma once
// The delay fields behave like a clock: minutes carry into hours and borrow from them, and
// neither field goes below zero.
#include <cstdint>
#include <string_view>

// The two delay fields; each getter reads the field's current text afresh.
class DelayFields {
 public:
  virtual ~DelayFields() = default;
  virtual std::int32_t stunde() const = 0;
  virtual void setStunde(std::int32_t value) = 0;
  virtual std::int32_t minute() const = 0;
  virtual void setMinute(std::int32_t value) = 0;
};

// Applies the carry and borrow rule once. Minutes of 60 or more become 0 (the surplus is
// dropped) and add an hour.
void applyDelayRule(DelayFields& fields);

// The value a spin edit shows for its text: a text that is not a whole number reads as 0; a
// decimal number beyond the 32-bit range reads as the nearest 32-bit value.
std::int32_t fieldValue(std::string_view text);
