#pragma once
// The days of the week as a plan names them: Monday first, as the German week and the days'
// names (Mo, Di, Mi, Do, Fr, Sa, So) go.
#include <array>
#include <optional>
#include <string>
#include <string_view>

constexpr int kDaysPerWeek = 7;
using WeekDays = std::array<bool, kDaysPerWeek>;
constexpr WeekDays kEveryDay = {true, true, true, true, true, true, true};

// "Mo" .. "So" for 0 .. 6.
std::string_view weekDayName(int day);

// "Mo,Di,Mi,Do,Fr,Sa,So", ranges such as "Mo-Fr" (also across Sunday: "Fr-Mo") and mixes such
// as "Mo-Mi,Fr", without regard to case; nothing for anything else (an empty list included).
std::optional<WeekDays> parseWeekDays(std::string_view text);

// How the days read in the window menu: "Mo–Fr", "Mo, Mi, Fr", "Sa, So", "Mo–So"; empty for no
// day.
std::string weekDaysText(const WeekDays& days);
