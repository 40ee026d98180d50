// Process entry: creates the main window and runs the message loop until it closes.
#include <windows.h>
#include <commctrl.h>

#include "app/win/application_win.h"
#include "app/win/form1_win.h"
#include "app/win/message_loop_win.h"
#include "common/win/system_library_win.h"
#include "common/win/unique_resource_win.h"
#include "power/win/system_power_control_win.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  restrictLibrarySearchToSystem();
  ComApartment com;  // the settings store's XML parser is a COM object
  INITCOMMONCONTROLSEX controls{sizeof controls,
                                ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  try {
    SystemPowerControl power;
    SystemTaskbarProgress taskbar;
    TForm1 form(power, TForm1::Options{executableFolder(), true, &taskbar});
    form.show(showCommand);
    return runMessageLoop();
  } catch (const std::exception& error) {
    showException(nullptr, error);
    return 1;
  }
}
