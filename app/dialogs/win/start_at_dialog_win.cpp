#include "app/dialogs/win/start_at_dialog_win.h"

#include <iterator>

#include "app/dialogs/dialog_entries.h"
#include "app/dialogs/win/dialog_base_win.h"
#include "common/texts.h"
#include "common/win/wide_string_win.h"

namespace {

// In tab order.
const DialogControl kPlaces[] = {
    {kDialogStatic, L"STATIC", IDS_START_AT_LABEL, kDialogLabel, {12, 16, 86, 34}},
    {kStartAtTimeEdit, L"EDIT", 0, ES_CENTER | kDialogEdit, {90, 12, 150, 34}},
    {kDialogStatic, L"STATIC", IDS_DIALOG_CLOCK_UNIT, kDialogText, {156, 16, 196, 34}},
    {IDOK, L"BUTTON", IDS_DIALOG_OK, kDialogDefaultButton, {72, 48, 158, 76}},
    {IDCANCEL, L"BUTTON", IDS_DIALOG_CANCEL, kDialogButton, {166, 48, 252, 76}},
};

constexpr DialogFrame kFrame{kStartAtDialogClass, IDS_START_AT_TITLE, SIZE{264, 88},
                             IDS_START_AT_DIALOG_FAILED};

class StartAtDialog final : public DialogBase {
 public:
  StartAtDialog(HWND owner, ClockTime suggested)
      : DialogBase(owner, kFrame, {std::begin(kPlaces), std::end(kPlaces)}),
        suggested_(suggested) {}

  std::optional<ClockTime> run() {
    runModal(kStartAtTimeEdit);
    return result_;
  }

 private:
  void fillControls() override {
    setItemText(kStartAtTimeEdit, widen(clockTimeText(suggested_)));
    // Selected, so that typing replaces the suggestion.
    SendMessageW(item(kStartAtTimeEdit), EM_SETSEL, 0, -1);
  }
  void onCommand(int id, WORD code) override {
    if (id == IDOK) {
      if (const std::optional<ClockTime> time = clockTimeIn(kStartAtTimeEdit)) {
        result_ = time;
        end(IDOK);
      }
      return;
    }
    DialogBase::onCommand(id, code);
  }

  ClockTime suggested_;
  std::optional<ClockTime> result_;
};

}  // namespace

std::optional<ClockTime> runStartAtDialog(HWND owner, ClockTime suggested) {
  StartAtDialog dialog(owner, suggested);
  return dialog.run();
}
