// Switches handed over by a copy started later: what a hand-over may carry, and that the window
// takes them only while it is ready for them.
#include "tests/window/window_fixture_win.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "command_line/win/running_copy_win.h"
#include "app/win/window_menu_win.h"

namespace {

using std::chrono::milliseconds;

struct PayloadCase {
  const char* name;
  ULONG_PTR tag;
  std::wstring data;  // as sent, final null character included where there is one
  DWORD bytes;        // 0: the data's own size in bytes
  bool accepted;
  std::vector<std::string> words;
};

constexpr ULONG_PTR kTag = 0x544D5243;  // what a copy of the timer marks its words with

TEST(HandOver, OnlyWordsOfTheTimerEachEndedByANullCharacterAreTaken) {
  const PayloadCase cases[] = {
      {"/stop", kTag, std::wstring(L"/stop\0", 6), 0, true, {"/stop"}},
      {"/start 0:05",
       kTag,
       std::wstring(L"/start\0"
                    L"0:05\0",
                    12),
       0,
       true,
       {"/start", "0:05"}},
      {"another program's data", 0x1234, std::wstring(L"/stop\0", 6), 0, false, {}},
      {"no final null character", kTag, L"/stop", 0, false, {}},
      {"an odd number of bytes", kTag, std::wstring(L"/stop\0", 6), 11, false, {}},
      {"no bytes", kTag, L"", 0, false, {}},
      {"a lone surrogate", kTag, std::wstring(L"/st\xD800p\0", 6), 0, false, {}},
      {"a whole word and an odd byte", kTag, std::wstring(L"/stop\0x", 7), 13, false, {}},
  };
  for (const PayloadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The words sit at the very end of a page whose next page is not readable, so that a parser
    // that reads past the data fails at once instead of reading what happens to follow.
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const SIZE_T page = system.dwPageSize;
    char* memory = static_cast<char*>(
        VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(memory, nullptr);
    DWORD oldProtection = 0;
    VirtualProtect(memory + page, page, PAGE_NOACCESS, &oldProtection);
    const DWORD dataBytes = static_cast<DWORD>(c.data.size() * sizeof(wchar_t));
    const DWORD bytes = c.bytes ? c.bytes : dataBytes;
    char* start = memory + page - bytes;
    memcpy(start, c.data.data(), std::min(bytes, dataBytes));
    const COPYDATASTRUCT copy{c.tag, bytes, bytes ? start : nullptr};
    const auto words = handedOverWords(copy);
    EXPECT_EQ(words.has_value(), c.accepted);
    if (words) {
      EXPECT_EQ(*words, c.words);
    }
    VirtualFree(memory, 0, MEM_RELEASE);
  }
}

// What another copy sees of this window: whether it answers as a running timer, and whether it
// takes a /start 0:10.
struct Reception {
  bool answers = false;
  bool takes = false;
};

Reception handOverStart(HWND window) {
  Reception seen;
  DWORD_PTR answer = 0;
  seen.answers =
      SendMessageTimeoutW(window, runningTimerQuestion(), 0, 0, SMTO_ABORTIFHUNG, 5000, &answer) &&
      static_cast<LRESULT>(answer) == kRunningTimerAnswer;
  seen.takes = handOverCommandLine(window, {"/start", "0:10"});
  return seen;
}

// Another copy hands a /start over while the window is still starting: its error box about
// the settings file runs a message loop before the window is ready.
TEST_F(WindowTest, AWindowThatIsStillStartingTakesNoHandOver) {
  writeSettings(R"(<Configuration><General Left=</Configuration>)");
  Reception whileStarting;
  {
    DialogAnswerer report(IDOK, milliseconds(100), [&whileStarting] {
      whileStarting = handOverStart(FindWindowW(L"TForm1", nullptr));
    });
    createForm();
    ASSERT_TRUE(report.answered());
  }
  EXPECT_FALSE(whileStarting.answers);
  EXPECT_FALSE(whileStarting.takes);
  pump(milliseconds(50));
  EXPECT_FALSE(form().counting());
  for (int i = 0; i < 3; ++i) tick();
  EXPECT_TRUE(power_.calls.empty());

  // Ready now: the same hand-over starts ten minutes. The window's thread keeps answering
  // messages until the other copy's calls have returned.
  auto ready = std::make_shared<Reception>();
  auto done = std::make_shared<std::atomic<bool>>(false);
  TestThread other([ready, done, window = form().handle()] {
    *ready = handOverStart(window);
    *done = true;
  });
  if (!pumpUntil([&] { return done->load(); }, std::chrono::seconds(10))) {
    other.detach();
    FAIL() << "the hand-over did not complete";
  }
  other.join();
  pump(milliseconds(50));
  EXPECT_TRUE(ready->answers);
  EXPECT_TRUE(ready->takes);
  EXPECT_TRUE(form().counting());
  EXPECT_EQ(form().countdown().RestMinuten, 10);
  click(ControlId::Button_Stop);
}

// The same while the window closes: its error box about a failed save runs a message loop, and
// a countdown started there would end with the window.
TEST_F(WindowTest, AClosingWindowTakesNoHandOver) {
  std::filesystem::create_directory(settingsFile());  // the save fails: a folder is in the way
  createForm();
  setText(ControlId::SpinEdit_Minute, L"5");
  const HWND window = form().handle();
  Reception whileClosing;
  {
    DialogAnswerer report(IDOK, milliseconds(100),
                          [&whileClosing, window] { whileClosing = handOverStart(window); });
    SendMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(report.answered());
  }
  EXPECT_FALSE(whileClosing.answers);
  EXPECT_FALSE(whileClosing.takes);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(power_.calls.empty());
}

TEST_F(WindowTest, ACopyDataWithoutDataIsRefused) {
  createForm();
  EXPECT_EQ(SendMessageW(form().handle(), WM_COPYDATA, 0, 0), FALSE);
}

// A window of another program that happens to carry the class name TForm1, on a thread of its
// own; it notes whether it was asked the timer's question. A busy one handles no messages until
// it is released.
std::atomic<bool> foreignWindowAsked{false};

LRESULT CALLBACK foreignProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == runningTimerQuestion()) foreignWindowAsked = true;
  return DefWindowProcW(window, message, wParam, lParam);
}

class ForeignTForm1 {
 public:
  explicit ForeignTForm1(bool busy) : thread_([this, busy] { run(busy); }) {}
  ForeignTForm1(const ForeignTForm1&) = delete;
  ForeignTForm1& operator=(const ForeignTForm1&) = delete;
  ~ForeignTForm1() {
    release();
    stop_ = true;
    thread_.join();
  }
  // The window stands; false when it could not be made within seconds.
  bool ready() const { return WaitForSingleObject(created_.get(), 10000) == WAIT_OBJECT_0; }
  HWND window() const { return window_; }
  void release() { SetEvent(released_.get()); }

 private:
  void run(bool busy) {
    // Another module's class of the same name: this process's own TForm1 is the timer's.
    const HINSTANCE module = GetModuleHandleW(L"kernel32.dll");
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = foreignProcedure;
    wc.hInstance = module;
    wc.lpszClassName = L"TForm1";
    RegisterClassExW(&wc);  // the second case finds it registered
    window_ = CreateWindowExW(0, L"TForm1", L"Form1", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              module, nullptr);
    SetEvent(created_.get());
    if (busy) WaitForSingleObject(released_.get(), 20000);
    // Handles what was sent meanwhile, then goes on until told to stop.
    while (!stop_) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    if (window_) DestroyWindow(window_);
  }

  UniqueHandle created_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  UniqueHandle released_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  std::atomic<bool> stop_{false};
  HWND window_ = nullptr;
  TestThread thread_;
};

// A copy started later finds the running timer by the mark its window carries, and asks no other
// program's window of the same class: a busy one would hold it up.
TEST_F(WindowTest, ARunningTimerIsFoundByItsMarkAndNoOtherTForm1IsAsked) {
  const struct {
    const char* name;
    bool busy;
  } cases[] = {{"another program's TForm1", false}, {"another program's busy TForm1", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    createForm();
    foreignWindowAsked = false;
    {
      ForeignTForm1 foreign(c.busy);
      ASSERT_TRUE(foreign.ready());
      ASSERT_NE(foreign.window(), nullptr);
      // This process stands in for the copy started later, so none is skipped.
      EXPECT_EQ(findRunningTimer(0), form().handle());
      foreign.release();
      Sleep(200);  // a question sent to it arrives now
    }
    EXPECT_FALSE(foreignWindowAsked);
    // Closing takes the mark off: nothing is found.
    SendMessageW(form().handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
    EXPECT_EQ(findRunningTimer(0), nullptr);
    destroyForm();
  }
}

}  // namespace

namespace {

// A log-off that another program cancels: the hand-over taken before it counts once, the one
// that came while the session was ending is refused, and afterwards the window takes hand-overs
// again.
TEST_F(WindowTest, ACancelledLogOffKeepsTheFirstHandOverAndOpensTheInboxAgain) {
  createForm();
  const HWND window = form().handle();
  ASSERT_TRUE(handOverCommandLine(window, {"/start", "0:10"}));
  EXPECT_EQ(SendMessageW(window, WM_QUERYENDSESSION, 0, 0), TRUE);
  EXPECT_FALSE(handOverCommandLine(window, {"/start", "0:20"}));
  pump(milliseconds(50));  // what was handed over waits while the session may end
  EXPECT_FALSE(form().counting());
  SendMessageW(window, WM_ENDSESSION, FALSE, 0);
  pump(milliseconds(50));
  ASSERT_TRUE(form().counting());
  EXPECT_EQ(form().countdown().RestMinuten, 10);
  EXPECT_EQ(handOverStart(window).answers, true);
  pump(milliseconds(50));
  EXPECT_EQ(form().countdown().RestMinuten, 10) << "the last hand-over starts ten minutes again";
  click(ControlId::Button_Stop);
}

}  // namespace

namespace {

// A copy run as administrator: the system keeps the question from a program of lower rights
// (ERROR_ACCESS_DENIED). It is there but cannot be reached, which the caller tells the user;
// a copy that did not answer for another reason counts as none, as before, and one that
// answers is found whatever another could not be asked.
TEST_F(WindowTest, ACopyTheSystemKeepsTheQuestionFromIsThereButUnreachable) {
  const struct {
    const char* name;
    AskWindow ask;
    bool unreachable;
  } cases[] = {
      {"access denied",
       [](HWND, UINT, LRESULT&, DWORD& error) {
         error = ERROR_ACCESS_DENIED;
         return false;
       },
       true},
      {"timed out",
       [](HWND, UINT, LRESULT&, DWORD& error) {
         error = ERROR_TIMEOUT;
         return false;
       },
       false},
      {"another answer",
       [](HWND, UINT, LRESULT& answer, DWORD&) {
         answer = 0;
         return true;
       },
       false},
  };
  createForm();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RunningCopy found = findRunningCopy(0, c.ask);
    EXPECT_EQ(found.window, nullptr);
    EXPECT_EQ(found.unreachable, c.unreachable);
  }
  const RunningCopy found = findRunningCopy(0);
  EXPECT_EQ(found.window, form().handle());
  EXPECT_FALSE(found.unreachable);
  destroyForm();
}

}  // namespace

namespace {

struct WindowTraits {
  static HWND invalid() { return nullptr; }
  static void close(HWND window) { DestroyWindow(window); }
};
using UniqueWindow = UniqueResource<HWND, WindowTraits>;

// Processes this thread's messages until the condition holds, within seconds.
bool pumpMessagesUntil(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

// What a copy started without switches does, on a thread of its own as in its own process: it
// asks the running copy to come to the front. The window's thread keeps answering meanwhile.
bool askFromAnotherCopy(HWND window) {
  auto brought = std::make_shared<std::atomic<int>>(-1);
  TestThread other([brought, window] { *brought = bringToFront(window) ? 1 : 0; });
  const bool answered = pumpMessagesUntil([&] { return brought->load() >= 0; });
  if (!answered) {
    other.detach();
    return false;
  }
  other.join();
  return brought->load() == 1;
}

// Started again without switches, the program brings the running copy's window to the front,
// restored where it was minimised; where a message of the window is open, that message comes to
// the front. A window that is closing does not answer, so that the new copy opens its own.
TEST_F(WindowTest, APlainStartBringsTheRunningWindowToTheFront) {
  createForm();
  const HWND window = form().handle();
  UniqueWindow other(CreateWindowExW(0, L"STATIC", L"anderes Programm", WS_POPUP | WS_VISIBLE, 500,
                                     300, 100, 50, nullptr, nullptr, nullptr, nullptr));
  ASSERT_TRUE(other);
  {
    SCOPED_TRACE("behind another program's window");
    SetForegroundWindow(other.get());
    ASSERT_EQ(GetForegroundWindow(), other.get());
    EXPECT_TRUE(askFromAnotherCopy(window));
    EXPECT_EQ(GetForegroundWindow(), window);
  }
  {
    SCOPED_TRACE("minimised");
    ShowWindow(window, SW_MINIMIZE);
    pump(milliseconds(50));
    ASSERT_TRUE(IsIconic(window));
    EXPECT_TRUE(askFromAnotherCopy(window));
    EXPECT_FALSE(IsIconic(window));
    EXPECT_EQ(GetForegroundWindow(), window);
  }
  {
    SCOPED_TRACE("a message of the window open");
    // The window's thread, which shows the message: its active window is what takes the keys.
    const DWORD thread = GetCurrentThreadId();
    HWND active = nullptr;
    HWND activeOwner = nullptr;
    bool brought = false;
    DialogAnswerer about(IDOK, milliseconds(100), [&] {
      brought = bringToFront(window);
      GUITHREADINFO gui{};
      gui.cbSize = sizeof gui;
      if (GetGUIThreadInfo(thread, &gui)) active = gui.hwndActive;
      activeOwner = GetWindow(active, GW_OWNER);
    });
    SetForegroundWindow(other.get());
    SendMessageW(window, WM_SYSCOMMAND, WindowMenu::kAboutCommand, 0);
    ASSERT_TRUE(about.answered());
    EXPECT_TRUE(brought);
    EXPECT_NE(active, window);
    EXPECT_EQ(activeOwner, window) << "not the window's message";
  }
  {
    SCOPED_TRACE("closing");
    SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
    SetForegroundWindow(other.get());
    EXPECT_FALSE(askFromAnotherCopy(window));
    EXPECT_EQ(GetForegroundWindow(), other.get());
    SendMessageW(window, WM_ENDSESSION, FALSE, 0);
  }
}

}  // namespace

namespace {

// A timer's window on a thread of its own that carries the mark and takes its time: it answers
// the question as a running timer does, after `answerAfter`, or never within the test.
LRESULT CALLBACK slowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == runningTimerQuestion()) {
    Sleep(static_cast<DWORD>(GetWindowLongPtrW(window, GWLP_USERDATA)));
    return kRunningTimerAnswer;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

class SlowTimerWindow {
 public:
  explicit SlowTimerWindow(DWORD answerAfterMs)
      : thread_([this, answerAfterMs] { run(answerAfterMs); }) {}
  SlowTimerWindow(const SlowTimerWindow&) = delete;
  SlowTimerWindow& operator=(const SlowTimerWindow&) = delete;
  ~SlowTimerWindow() {
    stop_ = true;
    thread_.join();
  }
  bool ready() const { return WaitForSingleObject(created_.get(), 10000) == WAIT_OBJECT_0; }
  HWND window() const { return window_; }

 private:
  void run(DWORD answerAfterMs) {
    const HINSTANCE module = GetModuleHandleW(L"kernel32.dll");
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = slowProcedure;
    wc.hInstance = module;
    wc.lpszClassName = L"TForm1";
    RegisterClassExW(&wc);
    window_ = CreateWindowExW(0, L"TForm1", L"Form1", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              module, nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, static_cast<LONG_PTR>(answerAfterMs));
    inbox_.open(window_);  // the timer's mark
    SetEvent(created_.get());
    while (!stop_) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    inbox_.close();
    if (window_) DestroyWindow(window_);
  }

  UniqueHandle created_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  std::atomic<bool> stop_{false};
  HWND window_ = nullptr;
  HandOverInbox inbox_;
  TestThread thread_;
};

// A copy started later waits for a running copy that takes its time to answer, within its
// limit of about a second.
TEST(HandOver, ARunningCopyThatTakesItsTimeIsWaitedFor) {
  SlowTimerWindow slow(400);
  ASSERT_TRUE(slow.ready());
  const RunningCopy found = findRunningCopy(0);
  EXPECT_EQ(found.window, slow.window());
}

// Several marked windows that do not answer: the questions share the one limit, each asked only
// for the time still left, and none after it has run out. The clock is the test's: each window
// takes the whole time it is given, as one that hangs would.
ULONGLONG fakeNow = 0;
std::vector<UINT> timeoutsGiven;

ULONGLONG WINAPI fakeClock() { return fakeNow; }

bool hangingWindow(HWND, UINT timeoutMs, LRESULT&, DWORD& error) {
  timeoutsGiven.push_back(timeoutMs);
  fakeNow += timeoutMs;
  error = ERROR_TIMEOUT;
  return false;
}

bool slowWindow(HWND, UINT timeoutMs, LRESULT&, DWORD& error) {
  timeoutsGiven.push_back(timeoutMs);
  fakeNow += std::min<UINT>(timeoutMs, 300);
  error = ERROR_TIMEOUT;
  return false;
}

TEST(HandOver, SeveralSlowWindowsTogetherKeepToTheLimit) {
  std::vector<std::unique_ptr<SlowTimerWindow>> windows;
  for (int i = 0; i < 5; ++i) {
    windows.push_back(std::make_unique<SlowTimerWindow>(0));
    ASSERT_TRUE(windows.back()->ready());
  }
  const struct {
    const char* name;
    AskWindow ask;
    std::vector<UINT> timeouts;
  } cases[] = {
      {"each hangs", hangingWindow, {1000}},
      {"each takes 300 ms and gives up", slowWindow, {1000, 700, 400, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fakeNow = 1000000;
    timeoutsGiven.clear();
    const RunningCopy found = findRunningCopy(0, c.ask, fakeClock);
    EXPECT_EQ(found.window, nullptr);
    EXPECT_EQ(timeoutsGiven, c.timeouts);
    EXPECT_LE(fakeNow, 1000000u + 1000u);
  }
}

}  // namespace
