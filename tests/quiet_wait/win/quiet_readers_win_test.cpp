// The sound's meters and the disks' counter of the wait for quiet: through the reading code over
// made-up answers of Core Audio and PDH (devices that come and go, meters and counters that
// fail), and against the system itself, where it has them. Wine 8 lists no playback device
// where the host has no sound card (so the sound is silence), answers E_NOINTERFACE for an
// endpoint's meter where it has one, and has no PhysicalDisk counters at all.
#include <windows.h>
#include <audioclient.h>
#include <pdhmsg.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quiet_wait/win/audio_meter_win.h"
#include "quiet_wait/win/disk_counter_win.h"
#include "common/win/unique_resource_win.h"

namespace {

// ---- A made-up Core Audio --------------------------------------------------------------------

const IID kIidUnknown = {
    0x00000000, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kIidAudioMeterInformation = {
    0xc02216f6, 0x8c67, 0x4b5b, {0x9d, 0x00, 0xd0, 0x08, 0xe7, 0x3e, 0x00, 0x64}};

// The meter's methods in the order of endpointvolume.h, as the reader calls them.
struct MeterInterface : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetPeakValue(float* peak) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetMeteringChannelCount(UINT* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetChannelsPeakValues(UINT32 count, float* peaks) = 0;
  virtual HRESULT STDMETHODCALLTYPE QueryHardwareSupport(DWORD* mask) = 0;
};

// A playback device of the made-up system, while it is active.
struct Device {
  int id;
  float peak = 0;
  bool meter = true;  // its meter can be opened
};

struct FakeAudio {
  std::vector<Device> devices;
  HRESULT created = S_OK;     // what making the enumerator answers
  HRESULT listed = S_OK;      // what listing the devices answers
  HRESULT registered = S_OK;  // what registering for changes answers
  int listings = 0;
  int objectsAlive = 0;
  IMMNotificationClient* client = nullptr;

  const Device* find(int id) const {
    for (const Device& device : devices)
      if (device.id == id) return &device;
    return nullptr;
  }
};
FakeAudio audio;

template <typename Interface>
class FakeObject : public Interface {
 public:
  FakeObject() { ++audio.objectsAlive; }
  virtual ~FakeObject() { --audio.objectsAlive; }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!IsEqualIID(iid, kIidUnknown)) return E_NOINTERFACE;
    AddRef();
    *object = this;
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 private:
  ULONG references_ = 1;
};

class FakeMeter final : public FakeObject<MeterInterface> {
 public:
  explicit FakeMeter(int device) : device_(device) {}
  HRESULT STDMETHODCALLTYPE GetPeakValue(float* peak) override {
    const Device* device = audio.find(device_);
    if (!device) return AUDCLNT_E_DEVICE_INVALIDATED;
    *peak = device->peak;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetMeteringChannelCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetChannelsPeakValues(UINT32, float*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryHardwareSupport(DWORD*) override { return E_NOTIMPL; }

 private:
  int device_;
};

class FakeDevice final : public FakeObject<IMMDevice> {
 public:
  explicit FakeDevice(int id) : id_(id) {}
  HRESULT STDMETHODCALLTYPE Activate(REFIID iid, DWORD, PROPVARIANT*, void** object) override {
    const Device* device = audio.find(id_);
    if (!device) return AUDCLNT_E_DEVICE_INVALIDATED;
    if (!IsEqualIID(iid, kIidAudioMeterInformation) || !device->meter) return E_NOINTERFACE;
    *object = static_cast<MeterInterface*>(new FakeMeter(id_));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OpenPropertyStore(DWORD, IPropertyStore**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetId(LPWSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetState(DWORD* state) override {
    *state = DEVICE_STATE_ACTIVE;
    return S_OK;
  }

 private:
  int id_;
};

class FakeCollection final : public FakeObject<IMMDeviceCollection> {
 public:
  FakeCollection() {
    for (const Device& device : audio.devices) ids_.push_back(device.id);
  }
  HRESULT STDMETHODCALLTYPE GetCount(UINT* count) override {
    *count = static_cast<UINT>(ids_.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Item(UINT index, IMMDevice** device) override {
    if (index >= ids_.size()) return E_INVALIDARG;
    *device = new FakeDevice(ids_[index]);
    return S_OK;
  }

 private:
  std::vector<int> ids_;
};

class FakeEnumerator final : public FakeObject<IMMDeviceEnumerator> {
 public:
  HRESULT STDMETHODCALLTYPE EnumAudioEndpoints(EDataFlow flow, DWORD states,
                                               IMMDeviceCollection** devices) override {
    ++audio.listings;
    EXPECT_EQ(flow, eRender) << "playback devices are read";
    EXPECT_EQ(states, static_cast<DWORD>(DEVICE_STATE_ACTIVE)) << "active devices are read";
    if (FAILED(audio.listed)) return audio.listed;
    *devices = new FakeCollection();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDefaultAudioEndpoint(EDataFlow, ERole, IMMDevice**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetDevice(LPCWSTR, IMMDevice**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE
  RegisterEndpointNotificationCallback(IMMNotificationClient* client) override {
    if (FAILED(audio.registered)) return audio.registered;
    audio.client = client;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  UnregisterEndpointNotificationCallback(IMMNotificationClient* client) override {
    EXPECT_EQ(client, audio.client);
    audio.client = nullptr;
    return S_OK;
  }
};

HRESULT fakeEnumerator(IMMDeviceEnumerator** enumerator) {
  if (FAILED(audio.created)) return audio.created;
  *enumerator = new FakeEnumerator();
  return S_OK;
}

// The watches' clock, moved by the tests.
std::uint64_t fakeNowMs = 0;
ULONGLONG WINAPI fakeClock() { return fakeNowMs; }

class AudioMetersWin : public ::testing::Test {
 protected:
  void SetUp() override {
    audio = FakeAudio();
    fakeNowMs = 1000000;
  }
  void TearDown() override {
    EXPECT_EQ(audio.objectsAlive, 0) << "a Core Audio object was not released";
    EXPECT_EQ(audio.client, nullptr) << "still registered for the devices' changes";
  }
};

std::string describe(const std::optional<MeterReading>& reading) {
  if (!reading) return "unreadable";
  std::string text;
  for (const std::optional<float>& peak : *reading)
    text += (text.empty() ? "" : " ") + (peak ? std::to_string(*peak).substr(0, 4) : "?");
  return text.empty() ? "none" : text;
}

TEST_F(AudioMetersWin, EveryActiveDeviceIsReadAndAMeterThatCannotBeOpenedIsUnreadable) {
  const struct {
    const char* name;
    std::vector<Device> devices;
    std::string reading;
  } cases[] = {
      {"no playback device", {}, "none"},
      {"speakers and a headset", {{1, 0.5f}, {2, 0.0f}}, "0.50 0.00"},
      {"a device without a meter", {{1, 0.5f, false}, {2, 0.25f}}, "? 0.25"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    audio.devices = c.devices;
    AudioMeters meters(fakeEnumerator);
    EXPECT_EQ(describe(meters.read()), c.reading);
  }
}

TEST_F(AudioMetersWin, WithoutCoreAudioNothingCanBeRead) {
  audio.devices = {{1, 0.5f}};
  audio.created = REGDB_E_CLASSNOTREG;
  EXPECT_EQ(describe(AudioMeters(fakeEnumerator).read()), "unreadable");
  audio.created = S_OK;
  audio.listed = E_OUTOFMEMORY;
  EXPECT_EQ(describe(AudioMeters(fakeEnumerator).read()), "unreadable");
}

// Devices are listed once; a change the system reports, or a meter whose device went, lists
// them again, and nothing else does.
TEST_F(AudioMetersWin, DevicesThatComeAndGoAreFoundAgain) {
  audio.devices = {{1, 0.0f}};
  AudioMeters meters(fakeEnumerator);
  EXPECT_EQ(describe(meters.read()), "0.00");
  EXPECT_EQ(describe(meters.read()), "0.00");
  EXPECT_EQ(audio.listings, 1) << "listed again without a change";
  ASSERT_NE(audio.client, nullptr) << "not registered for the devices' changes";

  // A headset is connected and plays: the system reports it.
  audio.devices.push_back({2, 0.5f});
  audio.client->OnDeviceAdded(L"headset");
  EXPECT_EQ(describe(meters.read()), "0.00 0.50");
  EXPECT_EQ(audio.listings, 2);

  // A property of a device changes (its name, its format): the devices stay as they are.
  audio.client->OnPropertyValueChanged(L"headset", PROPERTYKEY{});
  audio.client->OnDefaultDeviceChanged(eRender, eConsole, L"headset");
  EXPECT_EQ(describe(meters.read()), "0.00 0.50");
  EXPECT_EQ(audio.listings, 2);

  // The headset is unplugged before the system says so: its meter answers that it is gone, and
  // the other device is read at once.
  audio.devices = {{1, 0.25f}};
  EXPECT_EQ(describe(meters.read()), "0.25");
  EXPECT_EQ(audio.listings, 3);

  // The speakers go as well (an HDMI screen switched off): nothing can play.
  audio.devices.clear();
  audio.client->OnDeviceStateChanged(L"speakers", DEVICE_STATE_UNPLUGGED);
  EXPECT_EQ(describe(meters.read()), "none");
}

TEST_F(AudioMetersWin, WithoutNotificationsTheDevicesAreListedEveryFewReadings) {
  audio.registered = E_OUTOFMEMORY;
  audio.devices = {{1, 0.0f}};
  AudioMeters meters(fakeEnumerator);
  for (int i = 0; i < 8; ++i) meters.read();
  EXPECT_EQ(audio.listings, 1);
  audio.devices.push_back({2, 0.5f});
  EXPECT_EQ(describe(meters.read()), "0.00 0.50") << "a new device is found within 2 s";
  EXPECT_EQ(audio.listings, 2);
}

// The watch reads four times a second while wanted, and stops ten seconds after the last want.
TEST_F(AudioMetersWin, TheWatchAddsUpWhatItHearsWhileItIsWanted) {
  audio.devices = {{1, 0.5f}};
  SoundWatch watch(fakeEnumerator, fakeClock);
  EXPECT_FALSE(watch.reading()) << "nothing asked for yet";
  watch.want();
  ASSERT_TRUE(watch.watching());
  ASSERT_TRUE(watch.reading());
  EXPECT_EQ(watch.reading()->heardMs, 0u) << "the first reading stands for no time";
  for (int i = 0; i < 4; ++i) {
    fakeNowMs += 250;
    watch.tick();
  }
  EXPECT_EQ(watch.reading()->heardMs, 1000u);
  audio.devices.front().peak = 0.0f;
  fakeNowMs += 250;
  watch.tick();
  EXPECT_EQ(watch.reading()->heardMs, 1000u);
  EXPECT_EQ(watch.reading()->recentPeak, 0.5) << "the loudest of the last second";

  fakeNowMs += SoundWatch::kWantedMs;
  watch.tick();
  EXPECT_FALSE(watch.watching()) << "still reading ten seconds after the last want";
  EXPECT_FALSE(watch.reading());
}

// Where nothing can play, the watch reads at the wait's own pace and no longer four times a
// second; a device that comes is read four times a second again from the next reading on.
TEST_F(AudioMetersWin, TheWatchSlowsWhereNothingCanPlay) {
  const struct {
    const char* name;
    std::vector<Device> devices;
    HRESULT registered;
    UINT interval;
  } cases[] = {
      {"a device", {{1, 0.0f}}, S_OK, SoundWatch::kIntervalMs},
      {"no device", {}, S_OK, SoundWatch::kNothingCanPlayIntervalMs},
      {"no device, and no reports of new ones", {}, E_OUTOFMEMORY, SoundWatch::kIntervalMs},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    audio.devices = c.devices;
    audio.registered = c.registered;
    SoundWatch watch(fakeEnumerator, fakeClock);
    watch.want();
    EXPECT_EQ(watch.intervalMs(), c.interval);
    fakeNowMs += c.interval;
    watch.tick();
    EXPECT_EQ(watch.intervalMs(), c.interval) << "after a reading";
  }

  audio.devices.clear();
  audio.registered = S_OK;
  SoundWatch watch(fakeEnumerator, fakeClock);
  watch.want();
  ASSERT_EQ(watch.intervalMs(), SoundWatch::kNothingCanPlayIntervalMs);
  audio.devices = {{1, 0.5f}};
  audio.client->OnDeviceAdded(L"headset");
  fakeNowMs += SoundWatch::kNothingCanPlayIntervalMs;
  watch.tick();
  EXPECT_EQ(watch.intervalMs(), SoundWatch::kIntervalMs);
  const std::uint64_t heard = watch.reading()->heardMs;
  EXPECT_GT(heard, 0u) << "the headset is read at once";
  fakeNowMs += SoundWatch::kIntervalMs;
  watch.tick();
  EXPECT_EQ(watch.reading()->heardMs, heard + SoundWatch::kIntervalMs);
}

// The timer messages of this thread, pumped until the test's own timer (reference) has come
// referenceCount times, or until the first message of the timer stopAt; the others are
// dispatched, so that the watch's timer reads, and their ids are given in order. Waits 30 s at
// most.
struct PumpedTimers {
  int reference = 0;
  std::vector<UINT_PTR> others;
};
PumpedTimers pumpTimers(UINT_PTR reference, int referenceCount, UINT_PTR stopAt = 0) {
  PumpedTimers pumped;
  const ULONGLONG limit = GetTickCount64() + 30000;
  while (pumped.reference < referenceCount && GetTickCount64() < limit) {
    MSG message;
    if (!PeekMessageW(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_TIMER);
      continue;
    }
    if (message.wParam == reference) {
      ++pumped.reference;
      continue;
    }
    pumped.others.push_back(message.wParam);
    DispatchMessageW(&message);
    if (stopAt && message.wParam == stopAt) break;
  }
  return pumped;
}

// The watch's timer itself, counted against a timer of the test's at the watch's quick pace:
// where nothing can play, it comes about once in eight of them (every two seconds, not four
// times a second); once a device comes and the pace changes, the new timer comes and the old one
// never again.
TEST_F(AudioMetersWin, TheWatchsTimerRunsAtItsPaceAndTheOldOneStops) {
  SoundWatch watch(fakeEnumerator, fakeClock);
  watch.want();
  ASSERT_EQ(watch.intervalMs(), SoundWatch::kNothingCanPlayIntervalMs);
  const UINT_PTR reference = SetTimer(nullptr, 0, SoundWatch::kIntervalMs, nullptr);
  ASSERT_NE(reference, 0u);
  const PumpedTimers slow = pumpTimers(reference, 16);
  EXPECT_EQ(slow.reference, 16) << "the test's timer stopped";
  ASSERT_FALSE(slow.others.empty()) << "the watch's timer never came";
  EXPECT_LE(slow.others.size(), 4u)
      << "the watch woke " << slow.others.size() << " times in 16 quarter seconds";
  const UINT_PTR old = slow.others.front();
  for (const UINT_PTR id : slow.others) EXPECT_EQ(id, old);

  // Right after the old timer came (its next time two seconds away), a headset comes.
  pumpTimers(reference, 1000, old);
  audio.devices = {{1, 0.5f}};
  audio.client->OnDeviceAdded(L"headset");
  watch.tick();
  ASSERT_EQ(watch.intervalMs(), SoundWatch::kIntervalMs);
  const PumpedTimers quick = pumpTimers(reference, 16);
  EXPECT_EQ(quick.reference, 16) << "the test's timer stopped";
  EXPECT_GE(quick.others.size(), 4u) << "the new timer does not read four times a second";
  EXPECT_EQ(std::count(quick.others.begin(), quick.others.end(), old), 0)
      << "the old timer still runs";
  KillTimer(nullptr, reference);
}

TEST_F(AudioMetersWin, SoundThatCannotBeReadAtTheStartIsNoReading) {
  const struct {
    const char* name;
    std::vector<Device> devices;
    HRESULT created;
  } cases[] = {
      {"a device without a meter (Wine's endpoints)", {{1, 0.0f, false}}, S_OK},
      {"no Core Audio", {{1, 0.0f}}, REGDB_E_CLASSNOTREG},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    audio.devices = c.devices;
    audio.created = c.created;
    SoundWatch watch(fakeEnumerator, fakeClock);
    watch.want();
    EXPECT_FALSE(watch.watching());
    EXPECT_FALSE(watch.reading());
  }
}

// A device that cannot be read once the watch runs is time not known, which counts as sound.
TEST_F(AudioMetersWin, AMeterThatFailsLaterCountsItsTimeAsNotKnown) {
  audio.devices = {{1, 0.0f}};
  SoundWatch watch(fakeEnumerator, fakeClock);
  watch.want();
  audio.listed = E_OUTOFMEMORY;
  audio.devices = {{2, 0.0f}};  // the speakers go, and the devices cannot be listed again
  fakeNowMs += 250;
  watch.tick();
  ASSERT_TRUE(watch.reading());
  EXPECT_EQ(watch.reading()->unknownMs, 250u);
  EXPECT_FALSE(watch.reading()->recentPeak);
}

// ---- The system's own ------------------------------------------------------------------------

class SystemAudioWin : public ::testing::Test {
 protected:
  ComApartment apartment_;
};

// Pumps this thread's messages (the watch's timer among them) for a while.
void pumpFor(std::chrono::milliseconds duration) {
  const auto end = std::chrono::steady_clock::now() + duration;
  MSG message;
  while (std::chrono::steady_clock::now() < end) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

TEST_F(SystemAudioWin, TheSystemsMetersReadPeaksBetweenZeroAndOne) {
  AudioMeters meters;
  const std::optional<MeterReading> reading = meters.read();
  ASSERT_TRUE(reading) << "Core Audio could not list the playback devices";
  for (const std::optional<float>& peak : *reading) {
    if (!peak) continue;  // Wine opens no endpoint meter
    EXPECT_GE(*peak, 0.0f);
    EXPECT_LE(*peak, 1.0f);
  }
}

// The watch's own timer, on this thread's messages: the tally moves on with the clock, never
// faster, and the timer ends with the watch.
TEST_F(SystemAudioWin, TheWatchReadsOnItsOwnTimerWhileMessagesArePumped) {
  if (const std::optional<MeterReading> devices = AudioMeters().read()) {
    for (const std::optional<float>& peak : *devices)
      if (!peak) GTEST_SKIP() << "a playback device here has no meter that can be opened";
  }
  const ULONGLONG start = GetTickCount64();
  {
    SoundWatch watch;
    watch.want();
    ASSERT_TRUE(watch.reading()) << "the meters did not start";
    pumpFor(std::chrono::milliseconds(1500));
    const std::optional<SoundReading> reading = watch.reading();
    ASSERT_TRUE(reading);
    ASSERT_TRUE(reading->recentPeak) << "no reading in the last second: the timer did not run";
    EXPECT_GE(*reading->recentPeak, 0.0);
    EXPECT_LE(*reading->recentPeak, 1.0);
    EXPECT_LE(reading->heardMs + reading->unknownMs, GetTickCount64() - start);
  }
  pumpFor(std::chrono::milliseconds(600));  // a timer left behind would find no watch
}

// ---- A made-up PDH ---------------------------------------------------------------------------

struct FakePdh {
  PDH_STATUS opened = ERROR_SUCCESS;
  PDH_STATUS added = ERROR_SUCCESS;
  PDH_STATUS collected = ERROR_SUCCESS;
  DWORD status = PDH_CSTATUS_VALID_DATA;
  LONGLONG bytes = 0;
  std::wstring path;
  int opens = 0;
  int queriesOpen = 0;
};
FakePdh pdh;
int queryToken;  // the address stands for the made-up query

PDH_STATUS WINAPI fakeOpenQuery(LPCWSTR source, DWORD_PTR, PDH_HQUERY* query) {
  EXPECT_EQ(source, nullptr) << "the live counters, not a log file";
  ++pdh.opens;
  if (pdh.opened != ERROR_SUCCESS) return pdh.opened;
  *query = &queryToken;
  ++pdh.queriesOpen;
  return ERROR_SUCCESS;
}
PDH_STATUS WINAPI fakeAddEnglishCounter(PDH_HQUERY, LPCWSTR path, DWORD_PTR,
                                        PDH_HCOUNTER* counter) {
  pdh.path = path;
  if (pdh.added != ERROR_SUCCESS) return pdh.added;
  *counter = &queryToken;
  return ERROR_SUCCESS;
}
PDH_STATUS WINAPI fakeCollectQueryData(PDH_HQUERY) { return pdh.collected; }
PDH_STATUS WINAPI fakeGetRawCounterValue(PDH_HCOUNTER, LPDWORD, PPDH_RAW_COUNTER value) {
  value->CStatus = pdh.status;
  value->FirstValue = pdh.bytes;
  return ERROR_SUCCESS;
}
PDH_STATUS WINAPI fakeCloseQuery(PDH_HQUERY) {
  --pdh.queriesOpen;
  return ERROR_SUCCESS;
}
const DiskCounterCalls kFakePdh{fakeOpenQuery, fakeAddEnglishCounter, fakeCollectQueryData,
                                fakeGetRawCounterValue, fakeCloseQuery};

class DiskCounterWin : public ::testing::Test {
 protected:
  void SetUp() override {
    pdh = FakePdh();
    fakeNowMs = 1000000;
  }
  void TearDown() override { EXPECT_EQ(pdh.queriesOpen, 0) << "a query was left open"; }
};

TEST_F(DiskCounterWin, TheRawCountOfTheEnglishNamedTotalIsTheBytesSoFar) {
  DiskCounter disks(kFakePdh, fakeClock);
  EXPECT_FALSE(disks.read()) << "nothing asked for yet";
  disks.want();
  // Counter names are translated on a German Windows; the English one is looked up for it.
  EXPECT_EQ(pdh.path, L"\\PhysicalDisk(_Total)\\Disk Bytes/sec");
  // Both statuses of a value that was read: the same as at the last collection, or changed
  // since ("Checking Counter Data Status Codes": PDH_CSTATUS_NEW_DATA is the counter's data
  // returned successfully and different from the last read, which a count of bytes is whenever
  // a disk did anything in between).
  pdh.bytes = 123456789012;
  for (const DWORD status : {PDH_CSTATUS_VALID_DATA, PDH_CSTATUS_NEW_DATA}) {
    SCOPED_TRACE(status);
    pdh.status = status;
    EXPECT_EQ(disks.read(), 123456789012u);
  }

  const struct {
    const char* name;
    PDH_STATUS collected;
    DWORD status;
    LONGLONG bytes;
  } failures[] = {
      {"the collection fails", static_cast<PDH_STATUS>(PDH_NO_DATA), PDH_CSTATUS_VALID_DATA, 5},
      {"the value is not valid", ERROR_SUCCESS, PDH_CSTATUS_INVALID_DATA, 5},
      {"a negative count", ERROR_SUCCESS, PDH_CSTATUS_VALID_DATA, -1},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.name);
    pdh.collected = f.collected;
    pdh.status = f.status;
    pdh.bytes = f.bytes;
    EXPECT_FALSE(disks.read());
  }
}

// Wine has no PhysicalDisk object: the counter cannot be added, and it is not tried again at
// every want (the dialog asks every second), only after a while.
TEST_F(DiskCounterWin, ACounterTheSystemDoesNotHaveIsTriedAgainOnlyAfterAWhile) {
  pdh.added = static_cast<PDH_STATUS>(PDH_CSTATUS_NO_OBJECT);
  DiskCounter disks(kFakePdh, fakeClock);
  disks.want();
  EXPECT_FALSE(disks.open());
  EXPECT_FALSE(disks.read());
  fakeNowMs += 1000;
  disks.want();
  EXPECT_EQ(pdh.opens, 1);
  fakeNowMs += DiskCounter::kRetryMs;
  pdh.added = ERROR_SUCCESS;
  disks.want();
  EXPECT_EQ(pdh.opens, 2);
  EXPECT_TRUE(disks.read());
}

TEST_F(DiskCounterWin, TheQueryClosesOnceNoOneHasAskedForTenSeconds) {
  DiskCounter disks(kFakePdh, fakeClock);
  disks.want();
  fakeNowMs += DiskCounter::kWantedMs;
  EXPECT_TRUE(disks.read());
  fakeNowMs += 1;
  EXPECT_FALSE(disks.read());
  EXPECT_FALSE(disks.open());
  EXPECT_EQ(pdh.queriesOpen, 0);
  disks.want();
  EXPECT_TRUE(disks.read()) << "opened again when asked for again";
}

// Against the system: where it has the counter (Windows), the count only grows, and grows by a
// write that goes through to the disk; Wine has none, which the wait then names.
TEST(SystemDiskCounterWin, TheDisksCountGrowsWithAWriteThatReachesTheDisk) {
  DiskCounter disks;
  disks.want();
  if (!disks.open()) GTEST_SKIP() << "this system has no PhysicalDisk counters (Wine has none)";
  const std::optional<std::uint64_t> before = disks.read();
  ASSERT_TRUE(before);
  wchar_t folder[MAX_PATH];
  wchar_t path[MAX_PATH];
  ASSERT_TRUE(GetTempPathW(MAX_PATH, folder) && GetTempFileNameW(folder, L"dsk", 0, path));
  {
    const UniqueFileHandle file(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_FLAG_WRITE_THROUGH | FILE_FLAG_DELETE_ON_CLOSE,
                                            nullptr));
    ASSERT_TRUE(file);
    const std::vector<char> block(1 << 20, 'x');
    for (int i = 0; i < 8; ++i) {
      DWORD written = 0;
      ASSERT_TRUE(
          WriteFile(file.get(), block.data(), static_cast<DWORD>(block.size()), &written, nullptr));
    }
    FlushFileBuffers(file.get());
  }
  const std::optional<std::uint64_t> after = disks.read();
  ASSERT_TRUE(after);
  EXPECT_GE(*after - *before, 4u << 20)
      << "8 MB written through, " << (*after - *before) << " bytes counted";
}

}  // namespace
