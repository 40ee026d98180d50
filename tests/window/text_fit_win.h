#pragma once
// Whether the texts of a window's controls fit them, measured as a user would see them cut: each
// caption with its control's own font (GetTextExtentPoint32, or DrawText's word wrapping for a
// text that may take several lines), a check box's or radio button's box and gap added, a push
// button's edges, an edit's margins, a combo box's arrow.
#include <windows.h>

#include <string>
#include <vector>

// One line for each shown control of the window (its children, theirs, …) whose text does not
// fit it at that resolution: "class "text": needs W × H, has W × H". Empty when all fit.
std::vector<std::string> textsThatDoNotFit(HWND window, int dpi);

// One line for each shown control that does not lie whole inside the window's client area, or
// that overlaps another shown control (a combo box counts with its closed height).
std::vector<std::string> controlsOutsideOrOverlapping(HWND window);
