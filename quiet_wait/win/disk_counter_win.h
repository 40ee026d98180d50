#pragma once
// The bytes the physical disks have read and written, through the system's performance
// counters (PDH): "\PhysicalDisk(_Total)\Disk Bytes/sec", whose raw value is the count of
// bytes moved to and from every physical disk so far, read like the network's byte counters.
//
// The counter is named in English through PdhAddEnglishCounterW: counter names are translated
// on a German Windows ("Datenträger-Bytes/s"), and PdhAddCounterW takes only the translated ones.
// Rights: Microsoft's "Limited User Access Support" says that any user in an interactive logon
// session can view counter data; only sessions that are not interactive (services, scheduled
// tasks without a logged-on user) need the Performance Monitor Users group. The timer runs in
// the user's own session, so no administrator rights are needed.
#include <windows.h>
#include <pdh.h>

#include <cstdint>
#include <optional>

// The calls of pdh.dll the counter makes, as a table: the program passes the system's, tests
// made-up answers.
struct DiskCounterCalls {
  PDH_STATUS(WINAPI* openQuery)(LPCWSTR dataSource, DWORD_PTR, PDH_HQUERY* query);
  PDH_STATUS(WINAPI* addEnglishCounter)(PDH_HQUERY, LPCWSTR path, DWORD_PTR, PDH_HCOUNTER*);
  PDH_STATUS(WINAPI* collectQueryData)(PDH_HQUERY query);
  PDH_STATUS(WINAPI* getRawCounterValue)(PDH_HCOUNTER, LPDWORD type, PPDH_RAW_COUNTER value);
  PDH_STATUS(WINAPI* closeQuery)(PDH_HQUERY query);
};

// The system's calls. pdh.dll is loaded at the first use, so that a wait without the disks (and
// a plain countdown) never loads it; where it or a call is missing, the calls fail.
const DiskCounterCalls& systemDiskCounterCalls();

// The counter, opened when someone asks for the disks and closed once no one has asked for
// kWantedMs (at the next read).
class DiskCounter {
 public:
  static constexpr std::uint64_t kWantedMs = 10000;
  // A query that could not be opened is tried again after this long at the earliest: opening
  // one reads the counters' names, which takes a while.
  static constexpr std::uint64_t kRetryMs = 10000;
  using Clock = ULONGLONG(WINAPI*)();

  explicit DiskCounter(const DiskCounterCalls& calls = systemDiskCounterCalls(),
                       Clock clock = GetTickCount64)
      : calls_(&calls), clock_(clock) {}
  DiskCounter(const DiskCounter&) = delete;
  DiskCounter& operator=(const DiskCounter&) = delete;
  ~DiskCounter() { close(); }

  // Someone reads the disks: the query opens unless it is open.
  void want();
  // The bytes read and written so far; nothing when the counter cannot be read, or no one asked
  // for it lately.
  std::optional<std::uint64_t> read();
  bool open() const { return query_ != nullptr; }

 private:
  void close();

  const DiskCounterCalls* calls_;
  Clock clock_;
  PDH_HQUERY query_ = nullptr;
  PDH_HCOUNTER counter_ = nullptr;
  std::uint64_t wantedUntil_ = 0;
  std::optional<std::uint64_t> failedAt_;
};
