// The task bar seam against a recording ITaskbarList3 that this process registers for the task
// bar's class: what reaches Explorer, and that nothing does when the button would not change.
#include "app/win/taskbar_progress_win.h"

#include <shobjidl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/win/unique_resource_win.h"

namespace {

// Stands in for the task bar: records HrInit and the progress calls, answers as told. One
// instance for the whole test program; its reference count does not decide its life.
class RecordingTaskbarList final : public ITaskbarList3 {
 public:
  std::vector<std::string> calls;
  HWND expectedWindow = nullptr;
  HRESULT hrInitAnswer = S_OK;
  int stateCallsToRefuse = 0;  // the next this many SetProgressState calls fail

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (riid == __uuidof(IUnknown) || riid == __uuidof(ITaskbarList) ||
        riid == __uuidof(ITaskbarList2) || riid == __uuidof(ITaskbarList3)) {
      *object = static_cast<ITaskbarList3*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE HrInit() override {
    calls.push_back("HrInit");
    return hrInitAnswer;
  }
  HRESULT STDMETHODCALLTYPE SetProgressValue(HWND window, ULONGLONG completed,
                                             ULONGLONG total) override {
    calls.push_back(onWindow(window) + "value " + std::to_string(completed) + "/" +
                    std::to_string(total));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetProgressState(HWND window, TBPFLAG flags) override {
    calls.push_back(onWindow(window) + "state " + stateName(flags));
    if (stateCallsToRefuse > 0) {
      --stateCallsToRefuse;
      return E_FAIL;
    }
    return S_OK;
  }

  // Nothing the progress seam may use.
  HRESULT STDMETHODCALLTYPE AddTab(HWND) override { return unexpected("AddTab"); }
  HRESULT STDMETHODCALLTYPE DeleteTab(HWND) override { return unexpected("DeleteTab"); }
  HRESULT STDMETHODCALLTYPE ActivateTab(HWND) override { return unexpected("ActivateTab"); }
  HRESULT STDMETHODCALLTYPE SetActiveAlt(HWND) override { return unexpected("SetActiveAlt"); }
  HRESULT STDMETHODCALLTYPE MarkFullscreenWindow(HWND, WINBOOL) override {
    return unexpected("MarkFullscreenWindow");
  }
  HRESULT STDMETHODCALLTYPE RegisterTab(HWND, HWND) override { return unexpected("RegisterTab"); }
  HRESULT STDMETHODCALLTYPE UnregisterTab(HWND) override { return unexpected("UnregisterTab"); }
  HRESULT STDMETHODCALLTYPE SetTabOrder(HWND, HWND) override { return unexpected("SetTabOrder"); }
  HRESULT STDMETHODCALLTYPE SetTabActive(HWND, HWND, DWORD) override {
    return unexpected("SetTabActive");
  }
  HRESULT STDMETHODCALLTYPE ThumbBarAddButtons(HWND, UINT, LPTHUMBBUTTON) override {
    return unexpected("ThumbBarAddButtons");
  }
  HRESULT STDMETHODCALLTYPE ThumbBarUpdateButtons(HWND, UINT, LPTHUMBBUTTON) override {
    return unexpected("ThumbBarUpdateButtons");
  }
  HRESULT STDMETHODCALLTYPE ThumbBarSetImageList(HWND, HIMAGELIST) override {
    return unexpected("ThumbBarSetImageList");
  }
  HRESULT STDMETHODCALLTYPE SetOverlayIcon(HWND, HICON, LPCWSTR) override {
    return unexpected("SetOverlayIcon");
  }
  HRESULT STDMETHODCALLTYPE SetThumbnailTooltip(HWND, LPCWSTR) override {
    return unexpected("SetThumbnailTooltip");
  }
  HRESULT STDMETHODCALLTYPE SetThumbnailClip(HWND, RECT*) override {
    return unexpected("SetThumbnailClip");
  }

 private:
  std::string onWindow(HWND window) const {
    return window == expectedWindow ? "" : "(another window) ";
  }
  static std::string stateName(TBPFLAG flags) {
    switch (flags) {
      case TBPF_NOPROGRESS:
        return "none";
      case TBPF_INDETERMINATE:
        return "busy";
      case TBPF_NORMAL:
        return "normal";
      case TBPF_ERROR:
        return "error";
      case TBPF_PAUSED:
        return "paused";
    }
    return std::to_string(static_cast<int>(flags));
  }
  HRESULT unexpected(const char* method) {
    calls.push_back(method);
    return E_NOTIMPL;
  }
};

// Hands out the one recorder, as the task bar's class factory would hand out a task bar list.
class RecorderFactory final : public IClassFactory {
 public:
  explicit RecorderFactory(RecordingTaskbarList& recorder) : recorder_(recorder) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (riid == __uuidof(IUnknown) || riid == __uuidof(IClassFactory)) {
      *object = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    return recorder_.QueryInterface(riid, object);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  RecordingTaskbarList& recorder_;
};

class TaskbarProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recorder_.expectedWindow = kWindow;
    // Registered for the class the product asks for; the product spells its GUIDs out itself,
    // the system's GUID library here is the check on them.
    ASSERT_HRESULT_SUCCEEDED(CoRegisterClassObject(
        CLSID_TaskbarList, &factory_, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_));
  }
  void TearDown() override { CoRevokeClassObject(cookie_); }

  // The calls since the last look.
  std::vector<std::string> taken() { return std::exchange(recorder_.calls, {}); }

  // Any window handle will do: the seam passes it on and the recorder only compares it.
  const HWND kWindow = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1230));
  ComApartment apartment_;
  RecordingTaskbarList recorder_;
  RecorderFactory factory_{recorder_};
  DWORD cookie_ = 0;
  SystemTaskbarProgress progress_;
};

using Calls = std::vector<std::string>;

TEST_F(TaskbarProgressTest, PassesOnOnlyWhatTheButtonCanShow) {
  progress_.buttonCreated(kWindow);
  EXPECT_EQ(taken(), Calls{"HrInit"});
  const struct {
    const char* step;
    std::function<void()> act;
    Calls calls;
  } steps[] = {
      {"start of a two-hour countdown",
       [&] { progress_.show(7200, 7200); },
       {"state normal", "value 1000/1000"}},
      {"one second later: a new step", [&] { progress_.show(7199, 7200); }, {"value 999/1000"}},
      {"two seconds later: the same step", [&] { progress_.show(7198, 7200); }, {}},
      {"the same again", [&] { progress_.show(7198, 7200); }, {}},
      {"waiting without knowing how long", [&] { progress_.showBusy(); }, {"state busy"}},
      {"still waiting", [&] { progress_.showBusy(); }, {}},
      {"counting again: state and value anew",
       [&] { progress_.show(7198, 7200); },
       {"state normal", "value 999/1000"}},
      {"half-way", [&] { progress_.show(3600, 7200); }, {"value 500/1000"}},
      {"idle", [&] { progress_.hide(); }, {"state none"}},
      {"still idle", [&] { progress_.hide(); }, {}},
      {"a maximum of 0 is an empty bar",
       [&] { progress_.show(0, 0); },
       {"state normal", "value 0/1000"}},
      {"beyond the maximum is a full bar", [&] { progress_.show(130, 120); }, {"value 1000/1000"}},
      {"below zero is an empty bar", [&] { progress_.show(-5, 120); }, {"value 0/1000"}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    s.act();
    EXPECT_EQ(taken(), s.calls);
  }
}

// A new button (Explorer restarted) knows nothing of what the old one showed.
TEST_F(TaskbarProgressTest, ANewButtonGetsEverythingAgain) {
  progress_.buttonCreated(kWindow);
  progress_.show(60, 120);
  taken();
  progress_.buttonCreated(kWindow);
  progress_.show(60, 120);
  EXPECT_EQ(taken(), (Calls{"HrInit", "state normal", "value 500/1000"}));
}

TEST_F(TaskbarProgressTest, AStateTheTaskBarRefusedIsAskedForAgain) {
  progress_.buttonCreated(kWindow);
  recorder_.stateCallsToRefuse = 1;
  progress_.show(120, 120);
  progress_.show(119, 120);
  EXPECT_EQ(taken(),
            (Calls{"HrInit", "state normal", "value 1000/1000", "state normal", "value 991/1000"}));
}

TEST_F(TaskbarProgressTest, NothingReachesATaskBarThatRefusedToStart) {
  recorder_.hrInitAnswer = E_FAIL;
  progress_.buttonCreated(kWindow);
  progress_.show(60, 120);
  progress_.showBusy();
  progress_.hide();
  EXPECT_EQ(taken(), Calls{"HrInit"});
}

}  // namespace
