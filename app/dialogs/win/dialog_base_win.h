#pragma once
// What every dialog of the program does. It is modal to the main window, which takes no input
// while it is open but goes on with its timers and messages; it opens centred over the main
// window at that monitor's resolution. Its controls come from a table of places at 96 dpi,
// created in the table's order, which is the tab order, and are laid out with the program's
// font at the monitor's resolution, again when the dialog moves to a monitor of another one.
// Tab and Shift+Tab move through it, Enter presses IDOK (or the push button that has the focus),
// Esc and the close box press IDCANCEL. A control has the keyboard focus whenever it is active
// (the one that had it when the dialog was left), shown once the keyboard is used. Number and
// clock-time fields name what is wrong in a message and keep the dialog open.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "command_line/command_line.h"
#include "app/ui/win/keyboard_focus_win.h"
#include "common/win/unique_resource_win.h"

// A control: where it sits at 96 dpi in the client area, and what it is.
struct DialogControl {
  int id;  // kDialogStatic for a text that is never addressed
  const wchar_t* className;
  int textId;   // its caption; 0 for none
  DWORD style;  // besides WS_CHILD | WS_VISIBLE
  RECT rect;    // left, top, right, bottom
  // What a screen reader says for a field whose label is not the static text right before it
  // (a number field after its check box): the caption nameId, and the unit nameUnitId in
  // brackets where given; 0 for none.
  int nameId = 0;
  int nameUnitId = 0;
};

inline constexpr int kDialogStatic = -1;

// Styles the dialogs share.
inline constexpr DWORD kDialogCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
inline constexpr DWORD kDialogEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
inline constexpr DWORD kDialogText = SS_LEFT | SS_NOPREFIX;  // shows "&" as it is
inline constexpr DWORD kDialogLabel = SS_LEFT;  // "&" marks the key of the control after it
inline constexpr DWORD kDialogDefaultButton = BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP;
inline constexpr DWORD kDialogButton = BS_PUSHBUTTON | WS_TABSTOP;

// The dialog's window: its class (one per dialog, so that it can be found), title, client size
// at 96 dpi, and the error text for when it cannot open.
struct DialogFrame {
  const wchar_t* className;
  int titleId;
  SIZE clientSize;
  int failedId;
};

class DialogBase {
 public:
  DialogBase(const DialogBase&) = delete;
  DialogBase& operator=(const DialogBase&) = delete;

 protected:
  DialogBase(HWND owner, const DialogFrame& frame, std::vector<DialogControl> controls);
  virtual ~DialogBase();

  // Opens the dialog with the focus on that control and runs it until end(): the result given
  // there, IDCANCEL where the dialog went with its owner. Throws where it cannot open.
  int runModal(int focusId);
  // Closes the dialog once the current message is handled.
  void end(int result);

  // After the controls exist, before the dialog shows: their first values. An exception stops
  // the dialog from opening.
  virtual void fillControls() = 0;
  // A control's notification; IDOK for Enter too, IDCANCEL for Esc and the close box. By
  // default IDCANCEL ends the dialog with IDCANCEL.
  virtual void onCommand(int id, WORD code);
  virtual void onTimer(UINT_PTR id);

  HWND window() const { return window_; }
  HWND item(int id) const { return GetDlgItem(window_, id); }
  bool checked(int id) const;
  void setChecked(int id, bool on);
  void setItemText(int id, const std::wstring& text);

  // The number in an edit field: a whole number from minimum to maximum, blanks around it
  // allowed. Otherwise a message names the field by its label and the range, the field gets
  // the focus with its text selected, and nothing comes back.
  std::optional<std::int32_t> numberIn(int editId, int labelId, std::int32_t minimum,
                                       std::int32_t maximum);
  // The clock time in an edit field, as "/at" takes it; otherwise a message names the text and
  // what a clock time is, as above.
  std::optional<ClockTime> clockTimeIn(int editId);
  // A warning about the entries, modal to the dialog; then the focus goes to that control.
  void complain(const std::string& message, int focusId);
  // A caption as a message names it: without the mark of its key.
  static std::string labelOf(int textId);

 private:
  template <typename Owner>
  friend LRESULT CALLBACK windowProcedure(HWND, UINT, WPARAM, LPARAM) noexcept;
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void createControls();
  void applyDpi(int dpi);
  // The window's outer size at that resolution: the client area of the frame, scaled.
  SIZE windowSize(int dpi) const;

  HWND owner_;
  DialogFrame frame_;
  std::vector<DialogControl> places_;
  HWND window_ = nullptr;
  std::vector<HWND> controls_;
  std::vector<HWND> names_;  // the labels that are never shown, which name fields
  int dpi_ = 96;
  UniqueFont font_;
  KeptFocus focus_;  // the control with the keyboard focus, kept while the dialog is inactive
  bool done_ = false;
  int result_ = IDCANCEL;
  std::exception_ptr creationError_;
};
