#pragma once
// The notice before a power action that comes without a question: which countdowns get it,
// when it opens, and what it says. It opens when the time the status line shows reaches the
// lead time ("Hinweis [1] Minuten vorher", one minute unless set otherwise), counts down with
// the status line, and offers to stop or to add kNoticeExtensionMinutes.
#include <cstdint>
#include <string>

#include "common/geometry.h"
#include "countdown/power_actions.h"

// The lead time in whole minutes: from one (the last minute) to half an hour.
constexpr std::int32_t kNoticeLeadMinutesDefault = 1;
constexpr std::int32_t kNoticeLeadMinutesMin = 1;
constexpr std::int32_t kNoticeLeadMinutesMax = 30;
// A countdown started by hand that is shorter than the lead time plus this many minutes gets no
// notice: its user has only just started it. One that nobody started by hand (a plan's start
// that came late, with a minute left) gets it whatever its delay: nobody has seen it start.
constexpr std::int32_t kNoticeMinimumMinutesBeyondLead = 4;
constexpr std::int32_t kNoticeExtensionMinutes = 10;
// Screen readers say the notice when it opens and again when this many seconds are left, never
// at every second: a reader that spoke each second would drown out everything else the user
// hears, and would still be speaking "57" when "55" is shown.
constexpr std::int32_t kNoticeSpokenAgainSeconds = 10;

// The shortest delay, in seconds, of a countdown started by hand that gets the notice.
std::int32_t noticeMinimumDelaySeconds(std::int32_t leadMinutes);

// Whether a countdown started with that delay (unattended: not by hand) gets the notice, with
// the options as they stand when it would open: only when a power action is chosen and will
// run without a question.
bool noticeWanted(std::int32_t delaySeconds, bool unattended, bool mitAbfrage, bool actionChosen,
                  std::int32_t leadMinutes = kNoticeLeadMinutesDefault);

// Whether the notice opens at a tick that shows that many seconds: when the lead time is
// reached, or at the first tick of a countdown that begins inside it (only one nobody started
// by hand can).
bool noticeOpensAt(std::int64_t secondsShown, std::int32_t leadMinutes, bool firstTick);

// What the notice says: the action and the time until it; up to a minute in seconds ("Der PC
// wird in 60 Sekunden ausgeschaltet."), above that in minutes and seconds ("… in 4:59 …").
std::string noticeText(PowerActionId action, std::int64_t seconds);

// What screen readers hear of the notice: its line, then the warning where one is given.
std::string noticeAnnouncement(const std::string& text, const std::string& warning);

// Where the notice stands: at the bottom right of the work area (the monitor without its task
// bars) of the monitor it is on, margin pixels from the work area's edges.
Rect noticePlace(const Rect& workArea, Size size, int margin);
