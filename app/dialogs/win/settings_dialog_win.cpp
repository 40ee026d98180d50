#include "app/dialogs/win/settings_dialog_win.h"

#include <array>
#include <iterator>

#include "app/dialogs/win/dialog_base_win.h"
#include "common/win/string_table_win.h"
#include "common/win/wide_string_win.h"
#include "resources/resource_ids.h"

namespace {

constexpr DWORD kCombo = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

// In tab order. The combo box's rectangle holds its list when it drops down.
const DialogControl kPlaces[] = {
    {kDialogStatic, L"STATIC", IDS_SETTINGS_TRAY_ICON, kDialogLabel, {12, 16, 150, 34}},
    {kSettingsTrayCombo, L"COMBOBOX", 0, kCombo | WS_GROUP, {154, 12, 306, 112}},
    {kSettingsMinimizeCheck,
     L"BUTTON",
     IDS_SETTINGS_MINIMIZE_TO_TRAY,
     kDialogCheck | WS_GROUP,
     {12, 44, 306, 66}},
    {kDialogStatic, L"STATIC", IDS_SETTINGS_NOTICE, kDialogLabel, {12, 80, 72, 98}},
    {kSettingsNoticeEdit,
     L"EDIT",
     0,
     ES_RIGHT | kDialogEdit | WS_GROUP,
     {76, 76, 116, 98},
     IDS_SETTINGS_NOTICE,
     IDS_SETTINGS_NOTICE_UNIT},
    {kDialogStatic, L"STATIC", IDS_SETTINGS_NOTICE_UNIT, kDialogText, {122, 80, 240, 98}},
    {kSettingsSoundCheck,
     L"BUTTON",
     IDS_SETTINGS_NOTICE_SOUND,
     kDialogCheck | WS_GROUP,
     {12, 108, 306, 130}},
    {IDOK, L"BUTTON", IDS_DIALOG_OK, kDialogDefaultButton, {126, 146, 212, 174}},
    {IDCANCEL, L"BUTTON", IDS_DIALOG_CANCEL, kDialogButton, {220, 146, 306, 174}},
};

constexpr DialogFrame kFrame{kSettingsDialogClass, IDS_SETTINGS_TITLE, SIZE{318, 186},
                             IDS_SETTINGS_DIALOG_FAILED};

// The list's entries, in the order of TrayIconMode.
constexpr std::array<int, 3> kTrayModeTexts = {IDS_SETTINGS_TRAY_WHILE_ACTIVE,
                                               IDS_SETTINGS_TRAY_ALWAYS, IDS_SETTINGS_TRAY_NEVER};

class SettingsDialog final : public DialogBase {
 public:
  SettingsDialog(HWND owner, const WindowOptions& options)
      : DialogBase(owner, kFrame, {std::begin(kPlaces), std::end(kPlaces)}), initial_(options) {}

  std::optional<WindowOptions> run() {
    runModal(kSettingsTrayCombo);
    return result_;
  }

 private:
  void fillControls() override {
    const HWND combo = item(kSettingsTrayCombo);
    for (const int textId : kTrayModeTexts)
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wideText(textId).c_str()));
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(initial_.trayIcon), 0);
    setChecked(kSettingsMinimizeCheck, initial_.minimizeToTray);
    setItemText(kSettingsNoticeEdit, widen(std::to_string(initial_.noticeMinutes)));
    setChecked(kSettingsSoundCheck, initial_.noticeSound);
  }

  void onCommand(int id, WORD code) override {
    if (id != IDOK) {
      DialogBase::onCommand(id, code);
      return;
    }
    const std::optional<std::int32_t> minutes = numberIn(
        kSettingsNoticeEdit, IDS_SETTINGS_NOTICE, kNoticeLeadMinutesMin, kNoticeLeadMinutesMax);
    if (!minutes) return;
    WindowOptions chosen = initial_;
    const LRESULT mode = SendMessageW(item(kSettingsTrayCombo), CB_GETCURSEL, 0, 0);
    if (mode >= 0 && mode < static_cast<LRESULT>(kTrayModeTexts.size()))
      chosen.trayIcon = static_cast<TrayIconMode>(mode);
    chosen.minimizeToTray = checked(kSettingsMinimizeCheck);
    chosen.noticeMinutes = *minutes;
    chosen.noticeSound = checked(kSettingsSoundCheck);
    result_ = chosen;
    end(IDOK);
  }

  WindowOptions initial_;
  std::optional<WindowOptions> result_;
};

}  // namespace

std::optional<WindowOptions> runSettingsDialog(HWND owner, const WindowOptions& options) {
  SettingsDialog dialog(owner, options);
  return dialog.run();
}
