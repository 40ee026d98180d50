#include "app/ui/control_layout.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <utility>

int scaleToDpi(int value, int dpi) {
  const std::int64_t scaled = std::int64_t{value} * dpi;
  return static_cast<int>(scaled >= 0 ? (scaled + 48) / 96 : -((-scaled + 48) / 96));
}

namespace {

Rect scaleEdges(const Rect& r, int dpi) {
  return Rect{scaleToDpi(r.left, dpi), scaleToDpi(r.top, dpi), scaleToDpi(r.right, dpi),
              scaleToDpi(r.bottom, dpi)};
}

// Items of one alignment, in the order they take their place from the free space.
std::vector<size_t> itemsAligned(const std::vector<LayoutItem>& items, Align align) {
  std::vector<size_t> order;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].align == align) order.push_back(i);
  auto key = [&](size_t i) {
    const Rect& d = items[i].design;
    switch (align) {
      case Align::Top:
        return d.top;
      case Align::Bottom:
        return -d.bottom;
      case Align::Left:
        return d.left;
      case Align::Right:
        return -d.right;
      default:
        return 0;
    }
  };
  // Insertion sort, stable: for a handful of items as fast as std::stable_sort, whose merge
  // machinery would be instantiated in the program for this one use.
  for (size_t i = 1; i < order.size(); ++i)
    for (size_t j = i; j > 0 && key(order[j]) < key(order[j - 1]); --j)
      std::swap(order[j], order[j - 1]);
  return order;
}

}  // namespace

std::vector<Rect> arrange(const std::vector<LayoutItem>& items, Size parentClient, int dpi) {
  std::vector<Rect> result(items.size());
  Rect free{0, 0, parentClient.width, parentClient.height};
  for (size_t i = 0; i < items.size(); ++i) result[i] = scaleEdges(items[i].design, dpi);

  for (Align align : {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client}) {
    for (size_t i : itemsAligned(items, align)) {
      const int m = scaleToDpi(items[i].margin, dpi);
      const int w = scaleToDpi(items[i].design.width(), dpi);
      const int h = scaleToDpi(items[i].design.height(), dpi);
      Rect& r = result[i];
      switch (align) {
        case Align::Top:
          r = Rect{free.left + m, free.top + m, free.right - m, free.top + m + h};
          free.top = r.bottom + m;
          break;
        case Align::Bottom:
          r = Rect{free.left + m, free.bottom - m - h, free.right - m, free.bottom - m};
          free.bottom = r.top - m;
          break;
        case Align::Left:
          r = Rect{free.left + m, free.top + m, free.left + m + w, free.bottom - m};
          free.left = r.right + m;
          break;
        case Align::Right:
          r = Rect{free.right - m - w, free.top + m, free.right - m, free.bottom - m};
          free.right = r.left - m;
          break;
        case Align::Client:
          r = Rect{free.left + m, free.top + m, free.right - m, free.bottom - m};
          break;
        case Align::None:
          break;
      }
    }
  }
  return result;
}
