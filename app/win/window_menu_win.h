#pragma once
// The window menu of the frameless main window: the system's own entries for the window, and the
// program's "Starten, wenn ein Programm endet" (a submenu of the running programs with a window,
// filled afresh each time it opens), "Starten, wenn der PC ruht …" (the dialog of the wait for
// quiet), "Starten um …", "Zuletzt" (a submenu of the delays and clock times started lately,
// filled each time it opens), "Zeitplan …" (which shows the plan, as the window says each time
// the menu opens), "Vorher ausführen …" (which names the program run first, likewise),
// "Einstellungen …" and "Info…". They are the window's system menu itself, so that the task
// bar's window menu (Shift+right-click on the button) holds them too.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "program_wait/program_wait.h"

class WindowMenu {
 public:
  // Command ids the program adds to the system menu: below 0xF000, where the system's own begin,
  // with the low four bits clear, which WM_SYSCOMMAND reserves.
  static constexpr UINT kAboutCommand = 0x0100;
  static constexpr UINT kQuietCommand = 0x0200;    // "Starten, wenn der PC ruht …"
  static constexpr UINT kStartAtCommand = 0x0400;  // "Starten um …"
  static constexpr UINT kPlanCommand = 0x0410;     // "Zeitplan …"
  static constexpr UINT kRunFirstCommand = 0x0420;  // "Vorher ausführen …"
  // "Einstellungen …"; and for the icon's menu "Fenster anzeigen" and "Stop".
  static constexpr UINT kSettingsCommand = 0x0700;
  static constexpr UINT kShowWindowCommand = 0x0710;
  static constexpr UINT kStopCommand = 0x0720;
  static constexpr UINT kFirstProgramCommand = 0x1000;
  static constexpr UINT kCommandStep = 0x10;
  static constexpr std::size_t kMaxPrograms = 200;

  // Adds the program's entries to the window's system menu.
  void attach(HWND window);
  // Opens the menu at a point on the screen and sends the chosen command to the window as
  // WM_SYSCOMMAND, as the system does with its own window menu.
  void showAt(POINT point);
  // For WM_INITMENUPOPUP: fills the programs' submenu when that is the menu opening.
  void opening(HMENU menu);
  // Whether the menu opening is the window menu itself, as the system or showAt opens it.
  bool isWindowMenu(HMENU menu, LPARAM initMenuPopup) const;
  // The text of "Zeitplan …", as the plan's summary makes it, its key marked ("&").
  void showPlan(const std::string& entry);
  // The text of "Vorher ausführen …", with the name of the program kept, its key marked.
  void showRunFirst(const std::string& entry);
  // The program entry a command chose, from the submenu as it was last filled.
  std::optional<ProgramMenuEntry> chosenProgram(UINT command) const;
  // The submenu "Zuletzt", which its owner fills as it opens.
  HMENU recentMenu() const { return recent_; }

 private:
  HWND window_ = nullptr;
  HMENU programs_ = nullptr;  // owned by the system menu, which the window owns
  HMENU recent_ = nullptr;    // likewise
  std::vector<ProgramMenuEntry> entries_;
};

// The top-level windows that Alt+Tab would show, topmost first.
std::vector<ProgramWindow> switchableWindows();

// The top-level windows of Store apps' core windows, shown or not (a suspended app's).
std::vector<TopLevelCoreWindow> topLevelCoreWindows();
