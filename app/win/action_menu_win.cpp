#include "app/win/action_menu_win.h"

#include <string>

#include "common/win/string_table_win.h"
#include "common/win/unique_resource_win.h"
#include "common/win/win_error_win.h"
#include "resources/resource_ids.h"

namespace {

struct MenuTraits {
  static HMENU invalid() { return nullptr; }
  static void close(HMENU menu) { DestroyMenu(menu); }
};
using UniqueMenu = UniqueResource<HMENU, MenuTraits>;

}  // namespace

UINT ActionMenu::command(PowerActionId action) {
  return kFirstCommand + kCommandStep * static_cast<UINT>(powerActionIndex(action));
}

std::optional<PowerActionId> ActionMenu::chosenAction(UINT command) {
  if (command < kFirstCommand || (command - kFirstCommand) % kCommandStep) return std::nullopt;
  const std::size_t index = (command - kFirstCommand) / kCommandStep;
  if (index >= kPowerActionCount) return std::nullopt;
  return powerActions()[index].id;
}

void ActionMenu::attach(HMENU systemMenu) {
  int position = GetMenuItemCount(systemMenu);
  if (position < 0) throwLastError(IDS_WINDOW_MENU_FAILED);
  for (int i = position - 1; i >= 0; --i) {
    // Not GetMenuState: for a submenu its high byte is the number of entries, which can look
    // like MF_SEPARATOR.
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_FTYPE;
    if (GetMenuItemInfoW(systemMenu, static_cast<UINT>(i), TRUE, &item) &&
        (item.fType & MFT_SEPARATOR)) {
      position = i + 1;
      break;
    }
  }
  UniqueMenu actions(CreatePopupMenu());
  if (!actions) throwLastError(IDS_WINDOW_MENU_FAILED);
  for (const PowerActionEntry& entry : powerActions()) {
    if (!AppendMenuW(actions.get(), MF_STRING, command(entry.id),
                     wideText(entry.menuEntry).c_str()))
      throwLastError(IDS_WINDOW_MENU_FAILED);
  }
  if (!InsertMenuW(systemMenu, static_cast<UINT>(position), MF_BYPOSITION | MF_POPUP | MF_STRING,
                   reinterpret_cast<UINT_PTR>(actions.get()), wideText(IDS_MENU_AT_EXPIRY).c_str()))
    throwLastError(IDS_WINDOW_MENU_FAILED);
  // Inserted, the submenu belongs to the system menu and goes with it.
  actions_ = actions.release();
}

void ActionMenu::offerExtension(HMENU systemMenu, bool offered) const {
  const bool shown =
      GetMenuState(systemMenu, kExtendCommand, MF_BYCOMMAND) != static_cast<UINT>(-1);
  if (shown == offered || !actions_) return;
  if (!offered) {
    DeleteMenu(systemMenu, kExtendCommand, MF_BYCOMMAND);
    return;
  }
  const int count = GetMenuItemCount(systemMenu);
  for (int i = 0; i < count; ++i) {
    if (GetSubMenu(systemMenu, i) != actions_) continue;
    // A menu that cannot take the entry stays as it is: the notice's button still offers it.
    InsertMenuW(systemMenu, static_cast<UINT>(i + 1), MF_BYPOSITION | MF_STRING, kExtendCommand,
                wideText(IDS_MENU_EXTEND).c_str());
    return;
  }
}

void ActionMenu::opening(HMENU menu, std::optional<PowerActionId> chosen,
                         const std::array<bool, kPowerActionCount>& notOffered) const {
  if (!actions_ || menu != actions_) return;
  for (const PowerActionEntry& entry : powerActions()) {
    const UINT id = command(entry.id);
    EnableMenuItem(
        actions_, id,
        MF_BYCOMMAND | (notOffered[powerActionIndex(entry.id)] ? MF_GRAYED : MF_ENABLED));
    CheckMenuItem(actions_, id, MF_BYCOMMAND | MF_UNCHECKED);
  }
  // Shown as a radio bullet, as for the window's options.
  if (chosen)
    CheckMenuRadioItem(actions_, command(powerActions().front().id),
                       command(powerActions().back().id), command(*chosen), MF_BYCOMMAND);
}
