#include <signal.h>
#include <sys/resource.h>

#include <stdexcept>

#include "tests/config/save_fault.h"

// Larger than nothing, smaller than any document the tests save while the fault is active.
constexpr rlim_t kWriteLimit = 64;

struct SaveFault::State {
  rlimit previousLimit{};
  struct sigaction previousAction {};
};

SaveFault::SaveFault(const std::string&) : state_(std::make_unique<State>()) {
  // Past the limit write() fails with EFBIG instead of raising SIGXFSZ.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &state_->previousAction);
  getrlimit(RLIMIT_FSIZE, &state_->previousLimit);
  rlimit limited = state_->previousLimit;
  limited.rlim_cur = kWriteLimit;
  if (setrlimit(RLIMIT_FSIZE, &limited) != 0) {
    sigaction(SIGXFSZ, &state_->previousAction, nullptr);
    throw std::runtime_error("setrlimit failed");
  }
}

SaveFault::~SaveFault() {
  setrlimit(RLIMIT_FSIZE, &state_->previousLimit);
  sigaction(SIGXFSZ, &state_->previousAction, nullptr);
}
