#include "quiet_wait/win/disk_counter_win.h"

#include <pdhmsg.h>

#include "common/win/system_library_win.h"

namespace {

constexpr const wchar_t* kDiskBytesPath = L"\\PhysicalDisk(_Total)\\Disk Bytes/sec";

struct PdhLibrary {
  DiskCounterCalls calls{};
  bool complete = false;
};

template <typename Function>
bool find(HMODULE library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
  return function != nullptr;
}

// PdhAddEnglishCounterW exists from Vista on.
const PdhLibrary& pdhLibrary() {
  static const PdhLibrary library = [] {
    PdhLibrary found;
    const HMODULE pdh = loadSystemLibrary(L"pdh.dll");  // stays loaded
    if (!pdh) return found;
    DiskCounterCalls& calls = found.calls;
    found.complete = find(pdh, "PdhOpenQueryW", calls.openQuery) &&
                     find(pdh, "PdhAddEnglishCounterW", calls.addEnglishCounter) &&
                     find(pdh, "PdhCollectQueryData", calls.collectQueryData) &&
                     find(pdh, "PdhGetRawCounterValue", calls.getRawCounterValue) &&
                     find(pdh, "PdhCloseQuery", calls.closeQuery);
    return found;
  }();
  return library;
}

PDH_STATUS WINAPI systemOpenQuery(LPCWSTR source, DWORD_PTR userData, PDH_HQUERY* query) {
  const PdhLibrary& pdh = pdhLibrary();
  return pdh.complete ? pdh.calls.openQuery(source, userData, query)
                      : static_cast<PDH_STATUS>(PDH_CSTATUS_NO_OBJECT);
}
PDH_STATUS WINAPI systemAddEnglishCounter(PDH_HQUERY query, LPCWSTR path, DWORD_PTR userData,
                                          PDH_HCOUNTER* counter) {
  return pdhLibrary().calls.addEnglishCounter(query, path, userData, counter);
}
PDH_STATUS WINAPI systemCollectQueryData(PDH_HQUERY query) {
  return pdhLibrary().calls.collectQueryData(query);
}
PDH_STATUS WINAPI systemGetRawCounterValue(PDH_HCOUNTER counter, LPDWORD type,
                                           PPDH_RAW_COUNTER value) {
  return pdhLibrary().calls.getRawCounterValue(counter, type, value);
}
// Only ever called for a query that systemOpenQuery opened, so with the library complete.
PDH_STATUS WINAPI systemCloseQuery(PDH_HQUERY query) {
  return pdhLibrary().calls.closeQuery(query);
}

}  // namespace

const DiskCounterCalls& systemDiskCounterCalls() {
  static const DiskCounterCalls calls{systemOpenQuery, systemAddEnglishCounter,
                                      systemCollectQueryData, systemGetRawCounterValue,
                                      systemCloseQuery};
  return calls;
}

void DiskCounter::want() {
  const std::uint64_t now = clock_();
  wantedUntil_ = now + kWantedMs;
  if (query_ || (failedAt_ && now - *failedAt_ < kRetryMs)) return;
  PDH_HQUERY query = nullptr;
  if (calls_->openQuery(nullptr, 0, &query) != ERROR_SUCCESS) {
    failedAt_ = now;
    return;
  }
  // A counter that the system does not have (Wine has no PhysicalDisk object) fails here; a
  // missing instance would not ("PdhAddEnglishCounter": it may yet come), but _Total is always
  // there where the object is.
  PDH_HCOUNTER counter = nullptr;
  if (calls_->addEnglishCounter(query, kDiskBytesPath, 0, &counter) != ERROR_SUCCESS) {
    calls_->closeQuery(query);
    failedAt_ = now;
    return;
  }
  failedAt_.reset();
  query_ = query;
  counter_ = counter;
}

std::optional<std::uint64_t> DiskCounter::read() {
  if (!query_) return std::nullopt;
  if (clock_() > wantedUntil_) {
    close();
    return std::nullopt;
  }
  if (calls_->collectQueryData(query_) != ERROR_SUCCESS) return std::nullopt;
  DWORD type = 0;
  PDH_RAW_COUNTER raw{};
  if (calls_->getRawCounterValue(counter_, &type, &raw) != ERROR_SUCCESS) return std::nullopt;
  if (raw.CStatus != PDH_CSTATUS_VALID_DATA && raw.CStatus != PDH_CSTATUS_NEW_DATA)
    return std::nullopt;
  // The raw value of a counter of bytes per second is the count of bytes; its rate is PDH's
  // arithmetic between two collections, which the wait does itself, over its own minute.
  if (raw.FirstValue < 0) return std::nullopt;
  return static_cast<std::uint64_t>(raw.FirstValue);
}

void DiskCounter::close() {
  if (query_) calls_->closeQuery(query_);  // closes its counters too
  query_ = nullptr;
  counter_ = nullptr;
}
