#include "platform/account.h"

#include "common/run_error.h"

namespace platform {

// Windows has no such files: its programs start as the launcher's own user.
int LookUpAccount(std::uint32_t, const Account*& account) {
  account = nullptr;
  return cause::kNoAccount;
}

int AccountFor(const PathText&, const PathText&, const Account*& account) {
  account = nullptr;
  return 0;
}

}  // namespace platform
