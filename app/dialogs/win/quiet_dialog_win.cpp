#include "app/dialogs/win/quiet_dialog_win.h"

#include <iterator>
#include <string>

#include "app/dialogs/win/dialog_base_win.h"
#include "common/texts.h"
#include "common/win/string_table_win.h"
#include "common/win/wide_string_win.h"
#include "common/win/win_error_win.h"

namespace {

constexpr SIZE kClientSize{420, 236};  // at 96 dpi
constexpr UINT_PTR kLiveTimerId = 1;
constexpr UINT kLiveIntervalMs = 1000;

constexpr DWORD kEdit = ES_RIGHT | kDialogEdit;
constexpr DWORD kUnit = kDialogText;
constexpr DWORD kFirstCheck = kDialogCheck | WS_GROUP;

// In tab order.
const DialogControl kPlaces[] = {
    {kQuietNetworkCheck, L"BUTTON", IDS_QUIET_NETWORK_CHECK, kFirstCheck, {12, 12, 140, 34}},
    {kQuietNetworkEdit,
     L"EDIT",
     0,
     kEdit,
     {144, 12, 214, 34},
     IDS_QUIET_NETWORK_CHECK,
     IDS_QUIET_NETWORK_UNIT},
    {kDialogStatic, L"STATIC", IDS_QUIET_NETWORK_UNIT, kUnit, {220, 16, 262, 34}},
    {kQuietNetworkNow, L"STATIC", 0, kDialogText, {266, 16, 408, 34}},
    {kQuietCpuCheck, L"BUTTON", IDS_QUIET_CPU_CHECK, kDialogCheck, {12, 42, 140, 64}},
    {kQuietCpuEdit, L"EDIT", 0, kEdit, {144, 42, 214, 64}, IDS_QUIET_CPU_CHECK, IDS_QUIET_CPU_UNIT},
    {kDialogStatic, L"STATIC", IDS_QUIET_CPU_UNIT, kUnit, {220, 46, 262, 64}},
    {kQuietCpuNow, L"STATIC", 0, kDialogText, {266, 46, 408, 64}},
    {kQuietInputCheck, L"BUTTON", IDS_QUIET_INPUT_CHECK, kDialogCheck, {12, 72, 262, 94}},
    {kQuietInputNow, L"STATIC", 0, kDialogText, {266, 76, 408, 94}},
    {kQuietSoundCheck, L"BUTTON", IDS_QUIET_SOUND_CHECK, kDialogCheck, {12, 102, 262, 124}},
    {kQuietSoundNow, L"STATIC", 0, kDialogText, {266, 106, 408, 124}},
    {kQuietDiskCheck, L"BUTTON", IDS_QUIET_DISK_CHECK, kDialogCheck, {12, 132, 140, 154}},
    {kQuietDiskEdit,
     L"EDIT",
     0,
     kEdit,
     {144, 132, 214, 154},
     IDS_QUIET_DISK_CHECK,
     IDS_QUIET_DISK_UNIT},
    {kDialogStatic, L"STATIC", IDS_QUIET_DISK_UNIT, kUnit, {220, 136, 262, 154}},
    {kQuietDiskNow, L"STATIC", 0, kDialogText, {266, 136, 408, 154}},
    {kDialogStatic, L"STATIC", IDS_QUIET_PERIOD_BEFORE, kDialogLabel, {12, 166, 140, 184}},
    {kQuietMinutesEdit, L"EDIT", 0, kEdit, {144, 162, 214, 184}},
    {kDialogStatic, L"STATIC", IDS_QUIET_PERIOD_UNIT, kUnit, {220, 166, 300, 184}},
    {IDOK, L"BUTTON", IDS_DIALOG_OK, kDialogDefaultButton, {228, 198, 314, 226}},
    {IDCANCEL, L"BUTTON", IDS_DIALOG_CANCEL, kDialogButton, {322, 198, 408, 226}},
};

constexpr DialogFrame kFrame{kQuietDialogClass, IDS_QUIET_DIALOG_TITLE, kClientSize,
                             IDS_QUIET_DIALOG_FAILED};

class QuietDialog final : public DialogBase {
 public:
  QuietDialog(HWND owner, const QuietSettings& settings, QuietSampler& sampler)
      : DialogBase(owner, kFrame, {std::begin(kPlaces), std::end(kPlaces)}),
        initial_(settings),
        sampler_(sampler) {}

  std::optional<QuietSettings> run() {
    runModal(kQuietNetworkCheck);
    return result_;
  }

 private:
  void fillControls() override;
  void onCommand(int id, WORD code) override;
  void onTimer(UINT_PTR id) override;
  void enableEdits();
  void showLoad();
  // The settings as entered; nothing, after a message that names the field, when one is wrong.
  std::optional<QuietSettings> entered();
  void finish(std::optional<QuietSettings> result);

  QuietSettings initial_;
  QuietSampler& sampler_;
  QuietSample previous_;
  std::optional<QuietSettings> result_;
};

void QuietDialog::fillControls() {
  setChecked(kQuietNetworkCheck, initial_.networkOn);
  setChecked(kQuietCpuCheck, initial_.cpuOn);
  setChecked(kQuietInputCheck, initial_.inputOn);
  setChecked(kQuietSoundCheck, initial_.soundOn);
  setChecked(kQuietDiskCheck, initial_.diskOn);
  // Through std::to_string: std::to_wstring formats with swprintf, whose formatter would come
  // into the executable for these four numbers.
  setItemText(kQuietNetworkEdit, widen(std::to_string(initial_.networkKBps)));
  setItemText(kQuietCpuEdit, widen(std::to_string(initial_.cpuPercent)));
  setItemText(kQuietDiskEdit, widen(std::to_string(initial_.diskMBps)));
  setItemText(kQuietMinutesEdit, widen(std::to_string(initial_.minutes)));
  enableEdits();
  const std::wstring measuring = wideText(IDS_QUIET_MEASURING);
  setItemText(kQuietNetworkNow, measuring);
  setItemText(kQuietCpuNow, measuring);
  setItemText(kQuietDiskNow, measuring);
  // The live values show every measure, chosen or not, so that the thresholds can be picked.
  previous_ = sampler_.sample(everyMeasure());
  showLoad();
  if (!SetTimer(window(), kLiveTimerId, kLiveIntervalMs, nullptr)) throwLastError(IDS_TIMER_FAILED);
}

void QuietDialog::enableEdits() {
  EnableWindow(item(kQuietNetworkEdit), checked(kQuietNetworkCheck));
  EnableWindow(item(kQuietCpuEdit), checked(kQuietCpuCheck));
  EnableWindow(item(kQuietDiskEdit), checked(kQuietDiskCheck));
}

void QuietDialog::showLoad() {
  const QuietSample now = sampler_.sample(everyMeasure());
  const QuietLoad load = loadBetween(previous_, now);
  if (now.awakeMs > previous_.awakeMs) {
    setItemText(
        kQuietNetworkNow,
        widen(load.networkBytesPerSecond
                  ? formatText(IDS_QUIET_NOW, {networkRateText(*load.networkBytesPerSecond)})
                  : text(IDS_QUIET_NETWORK_UNREADABLE)));
    setItemText(kQuietCpuNow, widen(load.cpuPercent ? formatText(IDS_QUIET_NOW,
                                                                 {cpuPercentText(*load.cpuPercent)})
                                                    : text(IDS_QUIET_CPU_UNREADABLE)));
    setItemText(kQuietDiskNow,
                widen(load.diskBytesPerSecond
                          ? formatText(IDS_QUIET_NOW, {networkRateText(*load.diskBytesPerSecond)})
                          : text(IDS_QUIET_NOT_MEASURABLE)));
    previous_ = now;
  }
  // The loudest of the last second, so that a sound between two refreshes shows too.
  setItemText(kQuietSoundNow, widen(load.soundPeak ? soundLevelText(*load.soundPeak)
                                                   : text(IDS_QUIET_NOT_MEASURABLE)));
  setItemText(kQuietInputNow, widen(load.inputIdleMs ? formatText(IDS_QUIET_LAST_INPUT,
                                                                  {durationText(*load.inputIdleMs)})
                                                     : text(IDS_QUIET_INPUT_UNREADABLE)));
}

std::optional<QuietSettings> QuietDialog::entered() {
  QuietSettings settings = initial_;
  settings.networkOn = checked(kQuietNetworkCheck);
  settings.cpuOn = checked(kQuietCpuCheck);
  settings.inputOn = checked(kQuietInputCheck);
  settings.soundOn = checked(kQuietSoundCheck);
  settings.diskOn = checked(kQuietDiskCheck);
  if (!settings.anyMeasure()) {
    complain(text(IDS_QUIET_NO_MEASURE), kQuietNetworkCheck);
    return std::nullopt;
  }
  // A field whose measure is switched off keeps its stored number; only fields in use must hold
  // a valid one.
  const struct {
    bool used;
    int edit;
    int label;
    std::int32_t maximum;
    std::int32_t* value;
  } fields[] = {
      {settings.networkOn, kQuietNetworkEdit, IDS_QUIET_NETWORK_CHECK, kMaxNetworkKBps,
       &settings.networkKBps},
      {settings.cpuOn, kQuietCpuEdit, IDS_QUIET_CPU_CHECK, kMaxCpuPercent, &settings.cpuPercent},
      {settings.diskOn, kQuietDiskEdit, IDS_QUIET_DISK_CHECK, kMaxDiskMBps, &settings.diskMBps},
      {true, kQuietMinutesEdit, IDS_QUIET_PERIOD_BEFORE, kMaxQuietMinutes, &settings.minutes},
  };
  for (const auto& field : fields) {
    if (!field.used) continue;
    const std::optional<std::int32_t> value =
        numberIn(field.edit, field.label, kMinQuietLimit, field.maximum);
    if (!value) return std::nullopt;
    *field.value = *value;
  }
  return settings;
}

void QuietDialog::finish(std::optional<QuietSettings> result) {
  KillTimer(window(), kLiveTimerId);
  result_ = result;
  end(result ? IDOK : IDCANCEL);
}

void QuietDialog::onCommand(int id, WORD code) {
  switch (id) {
    case IDOK:
      if (std::optional<QuietSettings> settings = entered()) finish(settings);
      return;
    case IDCANCEL:
      finish(std::nullopt);
      return;
    case kQuietNetworkCheck:
    case kQuietCpuCheck:
    case kQuietDiskCheck:
      if (code == BN_CLICKED) enableEdits();
      return;
    default:
      return;
  }
}

void QuietDialog::onTimer(UINT_PTR id) {
  if (id == kLiveTimerId) showLoad();
}

}  // namespace

std::optional<QuietSettings> runQuietDialog(HWND owner, const QuietSettings& settings,
                                            QuietSampler& sampler) {
  QuietDialog dialog(owner, settings, sampler);
  return dialog.run();
}
