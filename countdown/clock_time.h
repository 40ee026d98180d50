#pragma once
// A time on the local wall clock, as the countdown names one (when a power action was accepted,
// a start at a clock time that came too late) and as the command line and the plan take one.

// Hour 0..23, minute 0..59, second 0..59.
struct ClockTime {
  int hour;
  int minute;
  int second = 0;
};
