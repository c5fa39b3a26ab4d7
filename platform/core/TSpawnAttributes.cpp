/*
 * Builds up the attributes for a posix_spawn call one setting at a time. The functions used here
 * return their error number instead of setting errno, so each result goes straight into
 * CheckReturnedError.
 */
#include "core/TSpawnAttributes.h"

#include "core/ESystemError.h"

TSpawnAttributes::TSpawnAttributes() {
    CheckReturnedError("posix_spawnattr_init", posix_spawnattr_init(&Attributes_));
}

TSpawnAttributes::~TSpawnAttributes() {
    posix_spawnattr_destroy(&Attributes_);
}

void TSpawnAttributes::SetSignalMask(const sigset_t& Mask) {
    CheckReturnedError("posix_spawnattr_setsigmask", posix_spawnattr_setsigmask(&Attributes_, &Mask));
}

void TSpawnAttributes::SetDefaultSignals(const sigset_t& Signals) {
    CheckReturnedError("posix_spawnattr_setsigdefault",
                       posix_spawnattr_setsigdefault(&Attributes_, &Signals));
}

void TSpawnAttributes::SetFlags(short Flags) {
    // Replaces the whole flag set, so flags that belong together must be combined in one call.
    CheckReturnedError("posix_spawnattr_setflags", posix_spawnattr_setflags(&Attributes_, Flags));
}
