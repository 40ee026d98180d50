// Waiting for a program to end: chosen through the window menu or with /after, by name or by
// process id, with a real program that the test starts and ends.
#include <aclapi.h>
#include <tlhelp32.h>

#include "app/win/message_loop_win.h"
#include "program_wait/win/process_table_win.h"
#include "program_wait/win/program_watch_win.h"
#include "command_line/win/running_copy_win.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "command_line/command_line.h"
#include "tests/window/window_fixture_win.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// A file beside the test program.
std::wstring besideTestProgram(const wchar_t* name) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::wstring path(self);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + name;
}

// The program waited for: waitee.exe beside the test program, with a window titled as asked (or
// another program of the test's folder that shows such a window).
class Waitee {
 public:
  // kind: "", or the first word that gives it another kind of window ("--tool ", ...);
  // program: the file started, beside the test program; windowClass: the class of its window.
  explicit Waitee(const std::wstring& title, SECURITY_ATTRIBUTES* security = nullptr,
                  const std::wstring& kind = L"", const wchar_t* program = L"waitee.exe",
                  const wchar_t* windowClass = L"Waitee") {
    const std::wstring path = besideTestProgram(program);
    std::wstring line = L"\"" + path + L"\" " + kind + title;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(path.c_str(), line.data(), security, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process_))
      return;
    CloseHandle(process_.hThread);
    // Its window shows within seconds; a test that does not see it fails on its own check.
    const auto end = std::chrono::steady_clock::now() + seconds(20);
    while (!FindWindowW(windowClass, title.c_str()) && std::chrono::steady_clock::now() < end)
      Sleep(20);
  }
  Waitee(const Waitee&) = delete;
  Waitee& operator=(const Waitee&) = delete;
  ~Waitee() { end(); }
  bool running() const {
    return process_.hProcess && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
  }
  DWORD id() const { return process_.dwProcessId; }
  // Ends the program and lets go of it, so that its process is gone, not only finished.
  void end() {
    if (!process_.hProcess) return;
    TerminateProcess(process_.hProcess, 0);
    WaitForSingleObject(process_.hProcess, 10000);
    CloseHandle(process_.hProcess);
    process_.hProcess = nullptr;
  }

 private:
  PROCESS_INFORMATION process_{};
};

class ProgramWaitTest : public WindowTest {
 protected:
  void apply(const std::vector<std::string>& words) {
    const ParsedCommandLine parsed = parseCommandLine(words);
    ASSERT_FALSE(parsed.error);
    form().applyCommands(parsed.commands);
  }
  bool waiting() const { return form_->waitingForProgram(); }
  void expectWaitingFor(const std::wstring& name) {
    EXPECT_TRUE(waiting());
    EXPECT_EQ(text(control(ControlId::Panel_Status)), L"Wartet, bis " + name + L" endet …");
    EXPECT_FALSE(IsWindowEnabled(control(ControlId::Button_Start)));
    EXPECT_TRUE(IsWindowEnabled(control(ControlId::Button_Stop)));
    EXPECT_EQ(power_.executionStates,
              std::vector<std::string>{"ES_CONTINUOUS | ES_SYSTEM_REQUIRED"});
    ASSERT_FALSE(taskbar_.calls.empty());
    EXPECT_EQ(taskbar_.calls.back(), "busy");
  }
  // The submenu "Starten, wenn ein Programm endet" of the window menu, filled as when it opens.
  HMENU openProgramsMenu() {
    const HMENU system = GetSystemMenu(form().handle(), FALSE);
    for (int i = 0; i < GetMenuItemCount(system); ++i) {
      wchar_t caption[128] = {};
      GetMenuStringW(system, static_cast<UINT>(i), caption, 128, MF_BYPOSITION);
      if (std::wstring(caption) != L"Starten, wenn ein Programm &endet") continue;
      const HMENU programs = GetSubMenu(system, i);
      SendMessageW(form().handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(programs),
                   MAKELPARAM(i, FALSE));
      return programs;
    }
    return nullptr;
  }
  // The command of the entry with that text, or 0.
  static UINT entry(HMENU menu, const std::wstring& caption) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      wchar_t text[256] = {};
      GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
      if (caption == text) return GetMenuItemID(menu, i);
    }
    return 0;
  }
  static std::vector<std::wstring> entries(HMENU menu) {
    std::vector<std::wstring> all;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      wchar_t text[256] = {};
      GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
      all.push_back(text);
    }
    return all;
  }
};

// The title bar stands in for a caption: a right-click on it, or on what lies on it, opens the
// window menu at the pointer; elsewhere it does not. Alt+Space opens it below the title bar's
// left end.
TEST_F(ProgramWaitTest, ARightClickOnTheTitleBarOrAltSpaceOpensTheWindowMenu) {
  createForm();
  const struct {
    ControlId control;
    bool opens;
  } cases[] = {{ControlId::Panel1, true},
               {ControlId::Panel5, true},
               {ControlId::Button_Close, true},
               {ControlId::Panel_Status, false},
               {ControlId::RadioGroup_ShutDownVariante_ShutDown, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(controlSpec(c.control).name);
    RECT r;
    GetWindowRect(control(c.control), &r);
    MenuCloser closer;
    // As the system delivers the button's release: client coordinates of the clicked control.
    SendMessageW(control(c.control), WM_RBUTTONUP, 0, MAKELPARAM(4, 5));
    pump(milliseconds(c.opens ? 50 : 300));
    EXPECT_EQ(closer.opened(), c.opens);
    if (c.opens) {
      EXPECT_EQ(closer.topLeft().x, r.left + 4);
      EXPECT_EQ(closer.topLeft().y, r.top + 5);
    }
  }
  MenuCloser closer;
  SendMessageW(form().handle(), WM_SYSCOMMAND, SC_KEYMENU, L' ');
  ASSERT_TRUE(closer.opened());
  RECT bar;
  GetWindowRect(control(ControlId::Panel5), &bar);
  EXPECT_EQ(closer.topLeft().x, bar.left);
  EXPECT_EQ(closer.topLeft().y, bar.bottom);
}

TEST_F(ProgramWaitTest, TheWindowMenuHoldsTheProgramsEntriesAndInfo) {
  createForm();
  const HMENU system = GetSystemMenu(form().handle(), FALSE);
  ASSERT_NE(system, nullptr);
  const std::vector<std::wstring> items = entries(system);
  const std::vector<std::wstring> own = {L"Starten, wenn ein Programm &endet",
                                         L"Starten, wenn der &PC ruht …",
                                         L"Starten &um …",
                                         L"Zu&letzt",
                                         L"&Zeitplan …",
                                         L"Vor&her ausführen …",
                                         L"Eins&tellungen …",
                                         L"&Info…"};
  ASSERT_GT(items.size(), own.size());
  EXPECT_EQ(
      std::vector<std::wstring>(items.end() - static_cast<std::ptrdiff_t>(own.size()), items.end()),
      own);
  // The system's own entries come first: moving and closing among them.
  EXPECT_NE(GetMenuState(system, SC_MOVE, MF_BYCOMMAND), static_cast<UINT>(-1));
  EXPECT_NE(GetMenuState(system, SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(-1));
  DialogAnswerer about(IDOK);
  SendMessageW(form().handle(), WM_SYSCOMMAND, GetMenuItemID(system, GetMenuItemCount(system) - 1),
               0);
  ASSERT_TRUE(about.answered());
  EXPECT_NE(about.seen().text.find(L"Abschalt-Timer"), std::wstring::npos);
}

// The submenu lists the programs with a window, one entry per process, "title – file", without
// the timer's own window; the chosen one is waited for.
TEST_F(ProgramWaitTest, ChosenFromTheMenuItsEndStartsTheCountdown) {
  createForm();
  setText(ControlId::SpinEdit_Minute, L"2");
  Waitee program(L"Konvertierung & Co");
  ASSERT_TRUE(program.running());
  const HMENU programs = openProgramsMenu();
  ASSERT_NE(programs, nullptr);
  const UINT command = entry(programs, L"Konvertierung && Co – waitee.exe");
  ASSERT_NE(command, 0u) << "not listed";
  for (const std::wstring& item : entries(programs))
    EXPECT_EQ(item.find(L"Veskaro 2024"), std::wstring::npos) << "the timer lists itself";
  SendMessageW(form().handle(), WM_SYSCOMMAND, command, 0);
  expectWaitingFor(L"waitee.exe");
  pump(milliseconds(300));
  EXPECT_TRUE(waiting());
  program.end();
  ASSERT_TRUE(pumpUntil([this] { return form().counting(); }, seconds(10)));
  tick();
  EXPECT_EQ(text(control(ControlId::Panel_Status)), L"02:00 ");
  EXPECT_EQ(taskbar_.calls.back(), "show 119/120");
  click(ControlId::Button_Stop);
}

TEST_F(ProgramWaitTest, AfterByNameWaitsForEveryCopyAndByIdForThatProcess) {
  createForm();
  {
    SCOPED_TRACE("by name, two copies, with /start");
    Waitee first(L"eins"), second(L"zwei");
    apply({"/after", "WAITEE.EXE", "/start", "0:01"});
    expectWaitingFor(L"WAITEE.EXE");
    first.end();
    pump(milliseconds(500));
    EXPECT_TRUE(waiting()) << "the second copy still runs";
    second.end();
    ASSERT_TRUE(pumpUntil([this] { return form().counting(); }, seconds(10)));
    EXPECT_EQ(form().countdown().RestMinuten, 1);
    click(ControlId::Button_Stop);
  }
  {
    SCOPED_TRACE("by process id, the fields' delay");
    power_.executionStates.clear();
    setText(ControlId::SpinEdit_Minute, L"3");
    Waitee program(L"drei");
    apply({"/after", std::to_string(program.id())});
    expectWaitingFor(L"waitee.exe");
    program.end();
    ASSERT_TRUE(pumpUntil([this] { return form().counting(); }, seconds(10)));
    EXPECT_EQ(form().countdown().RestMinuten, 3);
    click(ControlId::Button_Stop);
  }
}

// The processes that a program started, from a snapshot: those whose parent is that process.
std::vector<DWORD> childrenOf(DWORD parent) {
  std::vector<DWORD> children;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return children;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    if (entry.th32ParentProcessID == parent) children.push_back(entry.th32ProcessID);
  CloseHandle(snapshot);
  return children;
}

void terminate(DWORD process) {
  const HANDLE handle = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, process);
  if (!handle) return;
  TerminateProcess(handle, 0);
  WaitForSingleObject(handle, 10000);
  CloseHandle(handle);
}

// The table the menu and /after read: a program this test started, with its parent, a creation
// time not before the test's own, and the session the timer runs in.
TEST_F(ProgramWaitTest, TheProcessTableShowsParentsCreationTimesAndSessions) {
  Waitee program(L"Tabelle");
  ASSERT_TRUE(program.running());
  const ProcessTable processes = readProcessTable();
  const ProcessEntry* self = findProcess(processes, GetCurrentProcessId());
  const ProcessEntry* started = findProcess(processes, program.id());
  ASSERT_NE(self, nullptr);
  ASSERT_NE(started, nullptr);
  EXPECT_EQ(started->imageName, "waitee.exe");
  EXPECT_EQ(started->parentId, GetCurrentProcessId());
  EXPECT_TRUE(isChildOf(*started, *self));
  EXPECT_NE(self->createdAt, 0u);
  EXPECT_GE(started->createdAt, self->createdAt);
  // All 64 bits of the creation time: within a day of the clock now, not centuries off.
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const std::uint64_t nowSteps = (std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime;
  constexpr std::uint64_t kDay = 24ull * 60 * 60 * 10'000'000;
  EXPECT_LT(nowSteps - started->createdAt, kDay) << started->createdAt;
  ASSERT_TRUE(ownSession());
  EXPECT_EQ(started->session, ownSession());
  EXPECT_TRUE(sameFileName("WAITEE.exe", "waitee.EXE"));
}

// An entry chosen from the menu names a process by its id; when another process has that id by
// now (the listed one ended), it is refused as not running instead of being waited for.
TEST_F(ProgramWaitTest, AProcessThatTookOverAListedIdIsNotWaitedFor) {
  Waitee program(L"Liste");
  ASSERT_TRUE(program.running());
  const ProcessTable processes = readProcessTable();
  const ProcessEntry* listed = findProcess(processes, program.id());
  ASSERT_NE(listed, nullptr);
  const struct {
    const char* name;
    ProcessIdentity identity;
    const char* refusal;  // nullptr: watched
  } cases[] = {
      {"the process listed", {"waitee.exe", listed->createdAt}, nullptr},
      {"another program",
       {"notepad.exe", listed->createdAt},
       "Es läuft kein Programm „notepad.exe“."},
      {"an earlier copy",
       {"waitee.exe", listed->createdAt - 1},
       "Es läuft kein Programm „waitee.exe“."},
      // The low 32 bits of a creation time come round in about seven minutes: a copy of minutes
      // before differs from this one in them only.
      {"an earlier copy, minutes before",
       {"waitee.exe", listed->createdAt & ~std::uint64_t{0xFFFFFFFF}},
       "Es läuft kein Programm „waitee.exe“."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      requireWatchable(ProgramTarget{{}, program.id(), c.identity});
      EXPECT_EQ(c.refusal, nullptr) << "no refusal";
    } catch (const std::exception& error) {
      ASSERT_NE(c.refusal, nullptr) << error.what();
      EXPECT_EQ(std::string(error.what()), c.refusal);
    }
  }
}

// "/after PID" handed over by a copy started later: the running copy notes what the process is
// while the sender still holds it open, and waits for exactly that process.
TEST_F(ProgramWaitTest, AfterAProcessIdHandedOverWaitsForThatProcess) {
  createForm();
  Waitee program(L"Übergabe");
  ASSERT_TRUE(program.running());
  const std::vector<std::string> words = {"/after", std::to_string(program.id())};
  const std::vector<UniqueHandle> held = requireWatchable(ProgramTarget{{}, program.id()});
  ASSERT_EQ(held.size(), 1u);
  ASSERT_TRUE(handOverCommandLine(form().handle(), words));
  ASSERT_TRUE(pumpUntil([this] { return waiting(); }, seconds(5)))
      << "the hand-over was not applied";
  expectWaitingFor(L"waitee.exe");
  program.end();
  ASSERT_TRUE(pumpUntil([this] { return form().counting(); }, seconds(10)));
  click(ControlId::Button_Stop);
}

// A shell's window stays while the conversion started in it runs and after it ends: the menu
// offers the program running inside, which is waited for, and the shell itself once nothing runs
// in it.
TEST_F(ProgramWaitTest, ForAShellWindowTheProgramRunningInsideItIsOffered) {
  createForm();
  setText(ControlId::SpinEdit_Minute, L"2");
  Waitee shell(L"Konsole", nullptr, L"", L"pwsh.exe");
  ASSERT_TRUE(shell.running());
  const std::vector<DWORD> inside = childrenOf(shell.id());
  ASSERT_EQ(inside.size(), 1u) << "the shell started no program";
  HMENU programs = openProgramsMenu();
  ASSERT_NE(programs, nullptr);
  EXPECT_EQ(entry(programs, L"Konsole – pwsh.exe"), 0u) << "the shell is offered, not its program";
  const UINT command = entry(programs, L"waitee.exe – in PowerShell");
  ASSERT_NE(command, 0u) << "the program in the shell is not offered";
  SendMessageW(form().handle(), WM_SYSCOMMAND, command, 0);
  expectWaitingFor(L"waitee.exe");
  pump(milliseconds(300));
  EXPECT_TRUE(waiting());
  terminate(inside[0]);
  ASSERT_TRUE(pumpUntil([this] { return form().counting(); }, seconds(10)))
      << "the end of the program in the shell did not start the countdown";
  EXPECT_TRUE(shell.running());
  click(ControlId::Button_Stop);
  programs = openProgramsMenu();
  EXPECT_NE(entry(programs, L"Konsole – pwsh.exe"), 0u) << "an idle shell is not offered";
  EXPECT_EQ(entry(programs, L"waitee.exe – in PowerShell"), 0u);
}

// A suspended Store app's core window is no longer inside its frame but a top-level window of the
// app's process with the frame's title: the frame is listed as the app all the same. Stand-ins: a
// copy of waitee.exe under the frame host's name shows the frame, and waitee.exe a hidden
// top-level window of the core window's class. Another program's hidden window of that title is
// not taken for the app's.
TEST_F(ProgramWaitTest, ASuspendedStoreAppIsListedByItsCoreWindowOutsideTheFrame) {
  createForm();
  const std::wstring frameHost = besideTestProgram(L"ApplicationFrameHost.exe");
  ASSERT_TRUE(CopyFileW(besideTestProgram(L"waitee.exe").c_str(), frameHost.c_str(), FALSE));
  {
    Waitee other(L"Rechner (Test)", nullptr, L"--hidden ");
    ASSERT_TRUE(other.running());
    Waitee frame(L"Rechner (Test)", nullptr, L"", L"ApplicationFrameHost.exe");
    Waitee app(L"Rechner (Test)", nullptr, L"--core ", L"waitee.exe",
               L"Windows.UI.Core.CoreWindow");
    ASSERT_TRUE(frame.running());
    ASSERT_TRUE(app.running());
    const HMENU programs = openProgramsMenu();
    ASSERT_NE(programs, nullptr);
    const UINT command = entry(programs, L"Rechner (Test) – waitee.exe");
    EXPECT_NE(command, 0u) << "the suspended app is not listed";
    EXPECT_EQ(entry(programs, L"Rechner (Test) – ApplicationFrameHost.exe"), 0u)
        << "the frame host is listed";
    if (command) {
      SendMessageW(form().handle(), WM_SYSCOMMAND, command, 0);
      expectWaitingFor(L"waitee.exe");
      app.end();
      EXPECT_TRUE(pumpUntil([this] { return form().counting(); }, seconds(10)))
          << "the app's end did not start the countdown";
      click(ControlId::Button_Stop);
    }
  }
  DeleteFileW(frameHost.c_str());
}

// Stop, or closing the window, ends the wait: the program's end later starts nothing.
TEST_F(ProgramWaitTest, StopAndClosingEndTheWait) {
  createForm();
  Waitee program(L"vier");
  apply({"/after", std::to_string(program.id())});
  ASSERT_TRUE(waiting());
  click(ControlId::Button_Stop);
  EXPECT_FALSE(waiting());
  EXPECT_EQ(text(control(ControlId::Panel_Status)), L"Status..");
  EXPECT_EQ(taskbar_.calls.back(), "hide");
  apply({"/after", std::to_string(program.id())});
  ASSERT_TRUE(waiting());
  destroyForm();
  program.end();
  pump(milliseconds(300));
  EXPECT_EQ(power_.executionStates,
            (std::vector<std::string>{"ES_CONTINUOUS | ES_SYSTEM_REQUIRED", "ES_CONTINUOUS",
                                      "ES_CONTINUOUS | ES_SYSTEM_REQUIRED", "ES_CONTINUOUS"}));
}

// A program that is not running, or that may not be watched (one started as administrator, say),
// is refused with a message, and nothing starts.
TEST_F(ProgramWaitTest, AProgramThatCannotBeWatchedGivesAMessageAndNothingStarts) {
  createForm();
  {
    SCOPED_TRACE("gone");
    // A process id no process has (ids are multiples of four, and this one is far beyond any
    // that a test system hands out).
    const std::string id = "4000000";
    try {
      apply({"/after", id});
      ADD_FAILURE() << "no refusal";
    } catch (const std::exception& error) {
      EXPECT_EQ(std::string(error.what()),
                "Es läuft kein Programm mit der Prozessnummer " + id + ".");
    }
    EXPECT_FALSE(waiting());
    EXPECT_TRUE(IsWindowEnabled(control(ControlId::Button_Start)));
  }
  {
    SCOPED_TRACE("not to be watched");
    // A process whose access rights give nobody the right to wait for it.
    EXPLICIT_ACCESSW access{};
    BuildExplicitAccessWithNameW(&access, const_cast<wchar_t*>(L"EVERYONE"),
                                 PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, SET_ACCESS,
                                 NO_INHERITANCE);
    PACL acl = nullptr;
    ASSERT_EQ(SetEntriesInAclW(1, &access, nullptr, &acl), static_cast<DWORD>(ERROR_SUCCESS));
    SECURITY_DESCRIPTOR descriptor;
    InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE);
    SECURITY_ATTRIBUTES security{sizeof security, &descriptor, FALSE};
    Waitee program(L"sechs", &security);
    LocalFree(acl);
    const HANDLE probe = OpenProcess(SYNCHRONIZE, FALSE, program.id());
    if (probe) {
      CloseHandle(probe);
      GTEST_SKIP() << "this system lets anyone wait for the process";
    }
    try {
      apply({"/after", std::to_string(program.id())});
      ADD_FAILURE() << "no refusal";
    } catch (const std::exception& error) {
      EXPECT_NE(std::string(error.what()).find("kann nicht gewartet werden"), std::string::npos)
          << error.what();
    }
    EXPECT_FALSE(waiting());
  }
}

}  // namespace

namespace {

// Only what Alt+Tab shows is listed: no hidden window, no tool window (unless it asks for a task
// bar button), no window owned by another.
TEST_F(ProgramWaitTest, TheProgramListLeavesOutWhatAltTabLeavesOut) {
  createForm();
  const struct {
    const wchar_t* kind;
    const wchar_t* title;
    bool listed;
  } cases[] = {
      {L"", L"gewöhnlich", true},
      {L"--hidden ", L"unsichtbar", false},
      {L"--tool ", L"Werkzeug", false},
      {L"--tool-app ", L"Werkzeug mit Knopf", true},
      {L"--owned ", L"Unterfenster", false},
  };
  std::vector<std::unique_ptr<Waitee>> programs;
  for (const auto& c : cases) {
    programs.push_back(std::make_unique<Waitee>(c.title, nullptr, c.kind));
    ASSERT_TRUE(programs.back()->running()) << c.kind;
  }
  const HMENU menu = openProgramsMenu();
  ASSERT_NE(menu, nullptr);
  for (const auto& c : cases) {
    const std::wstring text = std::wstring(c.title) + L" – waitee.exe";
    EXPECT_EQ(entry(menu, text) != 0, c.listed) << c.kind;
  }
}

// The submenu is filled afresh each time it opens, never once more below what it held.
TEST_F(ProgramWaitTest, OpeningTheProgramListTwiceListsEachProgramOnce) {
  createForm();
  Waitee program(L"zweimal");
  ASSERT_TRUE(program.running());
  const std::vector<std::wstring> first = entries(openProgramsMenu());
  const std::vector<std::wstring> second = entries(openProgramsMenu());
  EXPECT_EQ(second, first);
  EXPECT_EQ(std::count(second.begin(), second.end(), L"zweimal – waitee.exe"), 1);
}

// Without another program with a window, the submenu says so in a greyed entry that chooses
// nothing.
TEST_F(ProgramWaitTest, WithoutProgramsTheOnlyEntryIsGreyed) {
  createForm();
  const HMENU menu = openProgramsMenu();
  ASSERT_NE(menu, nullptr);
  const std::vector<std::wstring> items = entries(menu);
  if (items.size() != 1 || items[0] != L"Keine Programme mit Fenster")
    GTEST_SKIP() << "other programs with a window run on this desktop";
  EXPECT_TRUE(GetMenuState(menu, 0, MF_BYPOSITION) & MF_GRAYED);
}

// From the keyboard the window menu opens from any control, below the title bar as with
// Alt+Space: Shift+F10 and the context-menu key, which reach the focused control as WM_CONTEXTMENU
// at -1, -1 (an edit would open its own menu at the caret instead). Alt or F10 alone (SC_KEYMENU
// without a key) opens nothing: the window has no menu bar.
TEST_F(ProgramWaitTest, ShiftF10AndTheMenuKeyOpenTheMenuFromAnyControlAndAltAloneNothing) {
  createForm();
  RECT bar;
  GetWindowRect(control(ControlId::Panel5), &bar);
  // The keys as the focused control gets them through the message loop, Shift held where asked.
  const HWND window = form().handle();
  const auto pressKeys = [window](HWND target, bool shift, UINT down, UINT up, WPARAM key) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    for (const UINT message : {down, up}) {
      MSG m{target, message, key, MAKELPARAM(1, message == up ? KF_UP | KF_REPEAT : 0), 0, {}};
      if (handleDialogKeys(window, m)) continue;
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
  };
  const struct {
    const char* how;
    std::function<void(HWND)> press;
  } ways[] = {
      {"WM_CONTEXTMENU at -1, -1",
       [](HWND target) {
         SendMessageW(target, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(target), MAKELPARAM(-1, -1));
       }},
      {"Shift+F10",
       [&](HWND target) { pressKeys(target, true, WM_SYSKEYDOWN, WM_SYSKEYUP, VK_F10); }},
      {"the context-menu key",
       [&](HWND target) { pressKeys(target, false, WM_KEYDOWN, WM_KEYUP, VK_APPS); }},
  };
  for (const auto& way : ways) {
    for (const ControlId focus : {ControlId::Button_Close, ControlId::Button_Start,
                                  ControlId::SpinEdit_Stunde, ControlId::CheckBox_MitAbfrage}) {
      SCOPED_TRACE(std::string(way.how) + " on " + controlSpec(focus).name);
      SetFocus(control(focus));
      MenuCloser closer;
      way.press(control(focus));
      pump(milliseconds(300));
      ASSERT_TRUE(closer.opened());
      EXPECT_EQ(closer.topLeft().x, bar.left);
      EXPECT_EQ(closer.topLeft().y, bar.bottom);
      EXPECT_EQ(closer.menusOpened(), 1);
    }
  }
  {
    SCOPED_TRACE("Alt or F10 alone");
    MenuCloser closer;
    SendMessageW(form().handle(), WM_SYSCOMMAND, SC_KEYMENU, 0);
    pump(milliseconds(300));
    EXPECT_FALSE(closer.opened());
  }
}

// A command chosen in the menu with the keyboard reaches the window: Up selects the last entry,
// "Info…", and Enter chooses it.
TEST_F(ProgramWaitTest, InfoChosenWithTheKeyboardShowsTheAboutBox) {
  createForm();
  DialogAnswerer about(IDOK);
  {
    MenuCloser closer({VK_UP, VK_RETURN});
    SendMessageW(form().handle(), WM_SYSCOMMAND, SC_KEYMENU, L' ');
    EXPECT_TRUE(closer.opened());
    EXPECT_EQ(closer.menusOpened(), 1) << "a second menu opened after the first";
  }
  ASSERT_TRUE(about.answered());
  EXPECT_NE(about.seen().text.find(L"Abschalt-Timer"), std::wstring::npos);
}

// "Verschieben" moves with the arrow keys; a move that ends far past the bottom of the work area
// is pulled back so that 64 pixels stay above it. (Wine leaves the keyboard move of this window
// to a window manager, which the test display has none of; so the window is put where such a move
// would leave it, and Enter, which ends the system's move loop, waits in the queue.)
TEST_F(ProgramWaitTest, AKeyboardMoveFarPastTheBottomIsPulledBack) {
  createForm();
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const RECT before = windowRect();
  SetWindowPos(form().handle(), nullptr, before.left, work.bottom + 300, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_EQ(windowRect().top, work.bottom + 300);
  PostMessageW(form().handle(), WM_KEYDOWN, VK_RETURN, 0);
  SendMessageW(form().handle(), WM_SYSCOMMAND, SC_MOVE, 0);
  pump(milliseconds(100));
  EXPECT_EQ(windowRect().top, work.bottom - 64);
}

// /after NAME waits for every copy of the program, also one started during the wait.
TEST_F(ProgramWaitTest, ACopyStartedDuringTheWaitKeepsItWaiting) {
  createForm();
  Waitee first(L"erste");
  ASSERT_TRUE(first.running());
  apply({"/after", "waitee.exe", "/start", "0:01"});
  ASSERT_TRUE(waiting());
  Waitee later(L"spätere");
  ASSERT_TRUE(later.running());
  first.end();
  pump(milliseconds(1000));
  EXPECT_TRUE(waiting()) << "the copy started later still runs";
  later.end();
  ASSERT_TRUE(pumpUntil([this] { return form().counting(); }, seconds(10)));
  click(ControlId::Button_Stop);
}

}  // namespace
