#pragma once
// Resource identifiers shared by shutdown_timer.rc and the C++ code; plain defines, since the
// resource compiler reads this file too.

// The application icon; the lowest icon id, so the shell shows it for the executable.
#define IDI_APP_ICON 1
// The title-bar picture, an icon with one image per resolution (24 pixels at 96 dpi); load it
// with LoadImageW at the size wanted and the closest image is taken.
#define IDI_TITLE_POWER 2
