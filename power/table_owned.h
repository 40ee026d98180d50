#pragma once
// Move-only owner of one handle the OS-call table handed out, given back through the same table.
#include <optional>
#include <utility>

#include "power/power_os_calls.h"

template <typename Handle, void (PowerOsCalls::*Release)(Handle)>
class TableOwned {
 public:
  TableOwned(PowerOsCalls& os, Handle handle) : os_(&os), handle_(handle) {}
  TableOwned(const TableOwned&) = delete;
  TableOwned& operator=(const TableOwned&) = delete;
  TableOwned(TableOwned&& other) noexcept
      : os_(other.os_), handle_(std::exchange(other.handle_, std::nullopt)) {}
  TableOwned& operator=(TableOwned&& other) noexcept {
    if (this != &other) {
      reset();
      os_ = other.os_;
      handle_ = std::exchange(other.handle_, std::nullopt);
    }
    return *this;
  }
  ~TableOwned() { reset(); }

  Handle get() const { return *handle_; }

 private:
  void reset() {
    if (handle_) (os_->*Release)(*std::exchange(handle_, std::nullopt));
  }

  PowerOsCalls* os_;
  std::optional<Handle> handle_;
};

using OwnedToken = TableOwned<TokenHandle, &PowerOsCalls::closeHandle>;
using OwnedLibrary = TableOwned<ModuleHandle, &PowerOsCalls::freeLibrary>;
using OwnedPowerRequest = TableOwned<PowerRequestHandle, &PowerOsCalls::closePowerRequest>;
