#pragma once
// The notice before a power action that comes without a question: which countdowns get it.
// It appears when the last minute begins (TickResult::lastMinuteSeconds is 60), counts down
// with the status line, and offers to stop or to add kNoticeExtensionMinutes.
#include <cstdint>
#include <string>

#include "common/geometry.h"
#include "countdown/power_actions.h"

// A countdown started by hand with a shorter delay (in seconds) gets no notice: its user has
// only just started it. One that nobody started by hand (a plan's start that came late, with a
// minute left) gets it whatever its delay: nobody has seen it start.
constexpr std::int32_t kNoticeMinimumDelaySeconds = 5 * 60;
constexpr std::int32_t kNoticeExtensionMinutes = 10;
// Screen readers say the notice when it opens and again when this many seconds are left, never
// at every second: a reader that spoke each second would drown out everything else the user
// hears, and would still be speaking "57" when "55" is shown.
constexpr std::int32_t kNoticeSpokenAgainSeconds = 10;

// Whether a countdown started with that delay (unattended: not by hand) gets the notice, with
// the options as they stand when its last minute begins: only when a power action is chosen
// and will run without a question.
bool noticeWanted(std::int32_t delaySeconds, bool unattended, bool mitAbfrage, bool actionChosen);

// What the notice says: the action and the seconds until it.
std::string noticeText(PowerActionId action, std::int32_t seconds);

// What screen readers hear of the notice: its line, then the warning where one is given.
std::string noticeAnnouncement(const std::string& text, const std::string& warning);

// Where the notice stands: at the bottom right of the work area (the monitor without its task
// bars) of the monitor it is on, margin pixels from the work area's edges.
Rect noticePlace(const Rect& workArea, Size size, int margin);
