#include "platform/file_identity.h"

namespace platform {

// Windows has no root that reads every user's files by default: nothing to
// take.
int OwnerIdentity::Enter(long long) { return 0; }

void OwnerIdentity::Leave() { entered_ = false; }

}  // namespace platform
