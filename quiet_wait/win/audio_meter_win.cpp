#include "quiet_wait/win/audio_meter_win.h"

#include <audioclient.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <utility>
#include <vector>

#include "common/win/unique_resource_win.h"

// IAudioMeterInformation as endpointvolume.h of the Windows SDK declares it; MinGW's header
// names the interface without its methods. Outside the anonymous namespace: the compiler must
// not conclude that, with no class of this program deriving from it, its methods are never
// called (the objects come from the system).
struct AudioMeterInformation : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetPeakValue(float* peak) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetMeteringChannelCount(UINT* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetChannelsPeakValues(UINT32 count, float* peaks) = 0;
  virtual HRESULT STDMETHODCALLTYPE QueryHardwareSupport(DWORD* mask) = 0;
};

namespace {

// Spelled out here, as the taskbar's are: the system's GUID library would bring all of its GUIDs
// into the program.
const CLSID kClsidDeviceEnumerator = {
    0xbcde0395, 0xe52f, 0x467c, {0x8e, 0x3d, 0xc4, 0x57, 0x92, 0x91, 0x69, 0x2e}};
const IID kIidUnknown = {
    0x00000000, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kIidDeviceEnumerator = {
    0xa95664d2, 0x9614, 0x4f35, {0xa7, 0x46, 0xde, 0x8d, 0xb6, 0x36, 0x17, 0xe6}};
const IID kIidNotificationClient = {
    0x7991eec9, 0x7e89, 0x4d85, {0x83, 0x90, 0x6c, 0x70, 0x3c, 0xec, 0x60, 0xc0}};
const IID kIidAudioMeterInformation = {
    0xc02216f6, 0x8c67, 0x4b5b, {0x9d, 0x00, 0xd0, 0x08, 0xe7, 0x3e, 0x00, 0x64}};

// Counts the changes of the devices the system reports. Its methods run on a thread of the
// system's ("IMMNotificationClient interface"), so they only count, without a lock, and the
// reader lists the devices again on its own thread at its next reading. One object serves every
// enumerator for the whole run: Register/UnregisterEndpointNotificationCallback keep no
// reference of their own, and an object that lives on needs none counted.
class DeviceChanges final : public IMMNotificationClient {
 public:
  unsigned long count() const { return changes_.load(std::memory_order_relaxed); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, kIidUnknown) || IsEqualIID(iid, kIidNotificationClient)) {
      *object = static_cast<IMMNotificationClient*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE OnDeviceStateChanged(LPCWSTR, DWORD) override { return changed(); }
  HRESULT STDMETHODCALLTYPE OnDeviceAdded(LPCWSTR) override { return changed(); }
  HRESULT STDMETHODCALLTYPE OnDeviceRemoved(LPCWSTR) override { return changed(); }
  // Every active device is read, the default one or not; properties (names, formats) leave
  // the set of devices as it is.
  HRESULT STDMETHODCALLTYPE OnDefaultDeviceChanged(EDataFlow, ERole, LPCWSTR) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) override {
    return S_OK;
  }

 private:
  HRESULT changed() {
    changes_.fetch_add(1, std::memory_order_relaxed);
    return S_OK;
  }

  std::atomic<unsigned long> changes_{0};
};

DeviceChanges deviceChanges;

// Where notifications cannot be had, the devices are listed again every few seconds instead.
constexpr int kReadingsBetweenListings = 8;

// The thread timers of the running watches: a timer without a window tells its procedure only
// its id. Only the thread that runs the watches touches them.
std::vector<std::pair<UINT_PTR, SoundWatch*>> watches;

void CALLBACK watchTimer(HWND, UINT, UINT_PTR id, DWORD) noexcept {
  const auto found = std::find_if(watches.begin(), watches.end(),
                                  [id](const auto& entry) { return entry.first == id; });
  if (found == watches.end()) return;
  try {
    found->second->tick();
  } catch (const std::exception&) {
    // No memory for a reading: the next one tries again.
  }
}

}  // namespace

HRESULT systemDeviceEnumerator(IMMDeviceEnumerator** enumerator) {
  return CoCreateInstance(kClsidDeviceEnumerator, nullptr, CLSCTX_INPROC_SERVER,
                          kIidDeviceEnumerator, reinterpret_cast<void**>(enumerator));
}

struct AudioMeters::State {
  DeviceEnumeratorSource source;
  ComPtr<IMMDeviceEnumerator> enumerator;
  bool notified = false;  // registered for the devices' changes
  std::optional<std::vector<ComPtr<AudioMeterInformation>>> meters;  // null: no meter
  unsigned long listedAtChange = 0;
  int readingsSinceListing = 0;

  ~State() {
    if (notified) enumerator->UnregisterEndpointNotificationCallback(&deviceChanges);
  }

  bool connect() {
    if (enumerator) return true;
    if (FAILED(source(enumerator.put())) || !enumerator) {
      enumerator.reset();
      return false;
    }
    notified = SUCCEEDED(enumerator->RegisterEndpointNotificationCallback(&deviceChanges));
    return true;
  }

  bool stale() const {
    if (!meters) return true;
    if (notified) return deviceChanges.count() != listedAtChange;
    return readingsSinceListing >= kReadingsBetweenListings;
  }

  // The active playback devices and their meters; a device whose meter cannot be opened keeps
  // its place, without a meter, so that it is read as a device that cannot be read.
  void list() {
    meters.reset();
    listedAtChange = deviceChanges.count();  // a change from now on lists them again
    readingsSinceListing = 0;
    ComPtr<IMMDeviceCollection> devices;
    if (FAILED(enumerator->EnumAudioEndpoints(eRender, DEVICE_STATE_ACTIVE, devices.put()))) return;
    UINT count = 0;
    if (FAILED(devices->GetCount(&count))) return;
    std::vector<ComPtr<AudioMeterInformation>> opened(count);
    for (UINT i = 0; i < count; ++i) {
      ComPtr<IMMDevice> device;
      if (FAILED(devices->Item(i, device.put()))) continue;
      if (FAILED(device->Activate(kIidAudioMeterInformation, CLSCTX_ALL, nullptr,
                                  reinterpret_cast<void**>(opened[i].put()))))
        opened[i].reset();
    }
    meters = std::move(opened);
  }

  // Each device's peak; false when a device has gone since the listing.
  bool readInto(MeterReading& peaks) {
    peaks.clear();
    for (const ComPtr<AudioMeterInformation>& meter : *meters) {
      float peak = 0;
      const HRESULT result = meter ? meter->GetPeakValue(&peak) : E_NOINTERFACE;
      if (result == AUDCLNT_E_DEVICE_INVALIDATED) return false;
      peaks.push_back(SUCCEEDED(result) ? std::optional<float>(std::clamp(peak, 0.0f, 1.0f))
                                        : std::nullopt);
    }
    return true;
  }
};

AudioMeters::AudioMeters(DeviceEnumeratorSource source) : state_(std::make_unique<State>()) {
  state_->source = source;
}

AudioMeters::~AudioMeters() = default;

std::optional<MeterReading> AudioMeters::read() {
  State& state = *state_;
  if (!state.connect()) return std::nullopt;
  if (state.stale()) state.list();
  if (!state.meters) return std::nullopt;
  ++state.readingsSinceListing;
  MeterReading peaks;
  if (state.readInto(peaks)) return peaks;
  // A device went (a headset unplugged) before its change was reported: the devices as they
  // are now, at once, so that the others' sound is not lost meanwhile.
  state.list();
  if (!state.meters || !state.readInto(peaks)) return std::nullopt;
  return peaks;
}

bool AudioMeters::nothingCanPlay() const {
  return state_->notified && state_->meters && state_->meters->empty() && !state_->stale();
}

SoundWatch::SoundWatch(DeviceEnumeratorSource source, Clock clock)
    : source_(source), clock_(clock) {}

SoundWatch::~SoundWatch() { stop(); }

void SoundWatch::want() {
  wantedUntil_ = clock_() + kWantedMs;
  if (meters_) return;
  auto meters = std::make_unique<AudioMeters>(source_);
  const std::optional<MeterReading> first = meters->read();
  // Sound that cannot be read at the start is named when the wait starts; once they run, a
  // reading that fails counts its time as sound (quiet_wait/sound_tally.h).
  if (!first || std::any_of(first->begin(), first->end(),
                            [](const std::optional<float>& peak) { return !peak; }))
    return;
  meters_ = std::move(meters);
  if (!pace()) {
    meters_.reset();
    return;
  }
  tally_ = SoundTally();
  tally_.add(clock_(), *first);
}

std::optional<SoundReading> SoundWatch::reading() const {
  if (!meters_) return std::nullopt;
  return tally_.reading();
}

void SoundWatch::tick() {
  if (!meters_) return;
  const std::uint64_t now = clock_();
  if (now > wantedUntil_) {
    stop();
    return;
  }
  if (const std::optional<MeterReading> peaks = meters_->read())
    tally_.add(now, *peaks);
  else
    tally_.addUnreadable(now);
  // A timer that cannot be set anew keeps the one it has.
  pace();
}

bool SoundWatch::pace() {
  const UINT wanted = meters_->nothingCanPlay() ? kNothingCanPlayIntervalMs : kIntervalMs;
  if (timer_ && interval_ == wanted) return true;
  // A thread timer is replaced by a new one rather than by its id: SetTimer without a window
  // makes a new timer for an id it does not know, and the table of watches holds the id.
  const UINT_PTR timer = SetTimer(nullptr, 0, wanted, watchTimer);
  if (!timer) return timer_ != 0;
  if (timer_) {
    KillTimer(nullptr, timer_);
    for (auto& entry : watches)
      if (entry.first == timer_) entry.first = timer;
  } else {
    watches.emplace_back(timer, this);
  }
  timer_ = timer;
  interval_ = wanted;
  return true;
}

void SoundWatch::stop() {
  if (timer_) {
    KillTimer(nullptr, timer_);
    watches.erase(std::remove_if(watches.begin(), watches.end(),
                                 [this](const auto& entry) { return entry.second == this; }),
                  watches.end());
    timer_ = 0;
  }
  meters_.reset();
}
