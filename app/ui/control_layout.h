#pragma once
// Scales the design layout (at 96 dpi) to a monitor's resolution and arranges aligned
// controls inside their parent, the way a form lays out docked controls.
#include <vector>

#include "common/geometry.h"

enum class Align { None, Top, Bottom, Left, Right, Client };

struct LayoutItem {
  Rect design;  // in the parent's client coordinates at 96 dpi
  Align align = Align::None;
  int margin = 0;  // on all four sides, at 96 dpi; only aligned items use it
};

// Scales a length at 96 dpi to dpi, rounding to the nearest pixel.
int scaleToDpi(int value, int dpi);

// The rectangles of items (same order) in a parent whose client area has the given size at
// dpi. Unaligned items keep their scaled design rectangle; aligned items are placed in the
// order top, bottom, left, right, client, each taking its place from the space still free.
std::vector<Rect> arrange(const std::vector<LayoutItem>& items, Size parentClient, int dpi);
