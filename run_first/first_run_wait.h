#pragma once
// The wait for the program run first, second by second: what the status line says meanwhile,
// when the limit is reached, and what the report after the action says of how it ended.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

class FirstRunWait {
 public:
  FirstRunWait(std::string name, std::int32_t waitMinutes)
      : name_(std::move(name)), waitMinutes_(waitMinutes) {}

  // One more second of waiting; true once the limit is reached.
  bool tick();
  // "Vorher: backup.cmd läuft … (0:12)", the time it has run so far.
  std::string statusText() const;
  // The report after the action when the limit was reached with the program still running.
  std::string limitReport() const;
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  std::int32_t waitMinutes_;
  std::int32_t seconds_ = 0;
};

// The report after the action for a program that ended with that exit code; nothing for 0.
std::optional<std::string> exitCodeReport(std::string_view name, std::uint32_t exitCode);

// The report for one that could not be started, with the reason.
std::string notStartedReport(std::string_view name, std::string_view reason);
