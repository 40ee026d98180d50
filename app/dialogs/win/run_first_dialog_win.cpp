#include "app/dialogs/win/run_first_dialog_win.h"

#include <commdlg.h>

#include <iterator>
#include <optional>
#include <string>

#include "app/dialogs/win/dialog_base_win.h"
#include "app/ui/win/window_helpers_win.h"
#include "common/texts.h"
#include "common/win/string_table_win.h"
#include "common/win/system_library_win.h"
#include "common/win/wide_string_win.h"
#include "run_first/launch_line.h"
#include "run_first/win/first_run_process_win.h"

namespace {

constexpr DWORD kMinutesEdit = ES_RIGHT | ES_NUMBER | kDialogEdit;

// In tab order; each field after its label, which names it and holds its key.
const DialogControl kPlaces[] = {
    {kDialogStatic, L"STATIC", IDS_RUN_FIRST_PROGRAM, kDialogLabel, {12, 12, 300, 30}},
    {kRunFirstProgramEdit, L"EDIT", 0, kDialogEdit | WS_GROUP, {12, 32, 306, 54}},
    {kRunFirstBrowseButton, L"BUTTON", IDS_RUN_FIRST_BROWSE, kDialogButton, {312, 30, 428, 56}},
    {kDialogStatic, L"STATIC", IDS_RUN_FIRST_ARGUMENTS, kDialogLabel, {12, 66, 300, 84}},
    {kRunFirstArgumentsEdit, L"EDIT", 0, kDialogEdit, {12, 86, 428, 108}},
    {kDialogStatic, L"STATIC", IDS_RUN_FIRST_WAIT_BEFORE, kDialogLabel, {12, 124, 82, 142}},
    {kRunFirstMinutesEdit,
     L"EDIT",
     0,
     kMinutesEdit,
     {86, 120, 126, 142},
     IDS_RUN_FIRST_WAIT_BEFORE,
     IDS_RUN_FIRST_WAIT_UNIT},
    {kDialogStatic, L"STATIC", IDS_RUN_FIRST_WAIT_UNIT, kDialogText, {132, 124, 300, 142}},
    {kRunFirstNote, L"STATIC", IDS_RUN_FIRST_NOTE, kDialogText, {12, 154, 428, 206}},
    {kRunFirstRemoveButton, L"BUTTON", IDS_RUN_FIRST_REMOVE, kDialogButton | WS_GROUP,
     {12, 220, 98, 248}},
    {IDOK, L"BUTTON", IDS_DIALOG_OK, BS_DEFPUSHBUTTON | WS_TABSTOP, {248, 220, 334, 248}},
    {IDCANCEL, L"BUTTON", IDS_DIALOG_CANCEL, kDialogButton, {342, 220, 428, 248}},
};

constexpr DialogFrame kFrame{kRunFirstDialogClass, IDS_RUN_FIRST_TITLE, SIZE{440, 260},
                             IDS_RUN_FIRST_DIALOG_FAILED};

std::wstring trimmed(const std::wstring& text) {
  const std::size_t begin = text.find_first_not_of(L' ');
  if (begin == std::wstring::npos) return {};
  return text.substr(begin, text.find_last_not_of(L' ') - begin + 1);
}

bool fileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

class RunFirstDialog final : public DialogBase {
 public:
  RunFirstDialog(HWND owner, RunFirstStore& store)
      : DialogBase(owner, kFrame, {std::begin(kPlaces), std::end(kPlaces)}), store_(store) {}

  RunFirstDialogOutcome run() {
    switch (runModal(kRunFirstProgramEdit)) {
      case IDOK:
        return RunFirstDialogOutcome::Saved;
      case kRunFirstRemoveButton:
        return RunFirstDialogOutcome::Removed;
      default:
        return RunFirstDialogOutcome::Cancelled;
    }
  }

 private:
  void fillControls() override;
  void onCommand(int id, WORD code) override;
  // What is entered; nothing, after a message that names what is wrong. A program field left
  // empty is a RunFirst without a program.
  std::optional<RunFirst> entered();
  void browse();

  RunFirstStore& store_;
};

void RunFirstDialog::fillControls() {
  const std::optional<RunFirst> kept = store_.load();
  const RunFirst shown = kept.value_or(RunFirst{});
  setItemText(kRunFirstProgramEdit, widen(shown.program));
  setItemText(kRunFirstArgumentsEdit, widen(shown.arguments));
  setItemText(kRunFirstMinutesEdit, std::to_wstring(shown.waitMinutes));
  SendMessageW(item(kRunFirstProgramEdit), EM_SETSEL, 0, -1);
  // Nothing to remove: the button is neither shown nor reached with Tab.
  if (!kept) {
    ShowWindow(item(kRunFirstRemoveButton), SW_HIDE);
    EnableWindow(item(kRunFirstRemoveButton), FALSE);
  }
}

std::optional<RunFirst> RunFirstDialog::entered() {
  RunFirst run;
  try {
    run.program = narrow(trimmed(windowText(item(kRunFirstProgramEdit))));
    run.arguments = narrow(windowText(item(kRunFirstArgumentsEdit)));
  } catch (const TextConversionError& error) {
    complain(error.what(), kRunFirstProgramEdit);
    return std::nullopt;
  }
  if (run.program.empty()) return run;
  if (const std::optional<std::string> problem = runFirstPathProblem(run.program)) {
    complain(*problem, kRunFirstProgramEdit);
    return std::nullopt;
  }
  if (!fileExists(widen(run.program))) {
    complain(formatText(IDS_RUN_FIRST_NOT_FOUND, {run.program}), kRunFirstProgramEdit);
    return std::nullopt;
  }
  const std::optional<std::int32_t> minutes = numberIn(
      kRunFirstMinutesEdit, IDS_RUN_FIRST_WAIT_BEFORE, kMinRunFirstMinutes, kMaxRunFirstMinutes);
  if (!minutes) return std::nullopt;
  run.waitMinutes = *minutes;
  // What cannot be started so (a line break pasted in, a line too long) is named now, not when
  // the time is up.
  try {
    launchLine(run, narrow(nativeSystemFolder()));
  } catch (const ProgramError& error) {
    complain(error.what(), kRunFirstArgumentsEdit);
    return std::nullopt;
  }
  return run;
}

void RunFirstDialog::browse() {
  // The system's dialog to open a file, from comdlg32, loaded only when it is asked for.
  using GetOpenFileNameFn = BOOL(WINAPI*)(OPENFILENAMEW*);
  const HMODULE library = loadSystemLibrary(L"comdlg32.dll");  // stays loaded, as after any use
  const auto getOpenFileName =
      library ? reinterpret_cast<GetOpenFileNameFn>(
                    reinterpret_cast<void*>(GetProcAddress(library, "GetOpenFileNameW")))
              : nullptr;
  if (!getOpenFileName) return;
  // Two pairs of a name and its patterns, each ending in a zero, and a zero after the last.
  std::wstring filter = wideText(IDS_RUN_FIRST_FILTER_RUNNABLE);
  filter += L'\0';
  filter += L"*.exe;*.com;*.cmd;*.bat;*.ps1";
  filter += L'\0';
  filter += wideText(IDS_RUN_FIRST_FILTER_ALL);
  filter += L'\0';
  filter += L"*.*";
  filter += L'\0';
  const std::wstring title = wideText(IDS_RUN_FIRST_BROWSE_TITLE);
  std::wstring file = trimmed(windowText(item(kRunFirstProgramEdit)));
  file.resize(32768, L'\0');
  OPENFILENAMEW open{};
  open.lStructSize = sizeof open;
  open.hwndOwner = window();
  open.lpstrFilter = filter.c_str();
  open.nFilterIndex = 1;
  open.lpstrFile = file.data();
  open.nMaxFile = static_cast<DWORD>(file.size());
  open.lpstrTitle = title.c_str();
  // The file must exist; the timer's current folder stays as it was; a script chosen here is no
  // document of the user's to list among the recent ones.
  open.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
               OFN_NOCHANGEDIR | OFN_DONTADDTORECENT;
  if (!getOpenFileName(&open)) return;  // cancelled (or the dialog could not open)
  file.resize(wcsnlen(file.c_str(), file.size()));
  setItemText(kRunFirstProgramEdit, file);
  SetFocus(item(kRunFirstProgramEdit));
  SendMessageW(item(kRunFirstProgramEdit), EM_SETSEL, 0, -1);
}

void RunFirstDialog::onCommand(int id, WORD code) {
  // A store that cannot be written leaves the handler before end(): the window procedure shows
  // the standard error report, owned by the dialog, which stays open.
  if (id == IDOK) {
    if (const std::optional<RunFirst> run = entered()) {
      if (run->program.empty())
        store_.clear();
      else
        store_.save(*run);
      end(IDOK);
    }
    return;
  }
  if (id == kRunFirstBrowseButton && code == BN_CLICKED) {
    browse();
    return;
  }
  if (id == kRunFirstRemoveButton && code == BN_CLICKED) {
    store_.clear();
    end(kRunFirstRemoveButton);
    return;
  }
  DialogBase::onCommand(id, code);
}

}  // namespace

RunFirstDialogOutcome runRunFirstDialog(HWND owner, RunFirstStore& store) {
  RunFirstDialog dialog(owner, store);
  return dialog.run();
}
