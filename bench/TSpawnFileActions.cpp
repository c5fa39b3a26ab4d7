/*
 * Wraps the posix_spawn file-action calls so that an error number they return becomes an
 * exception.
 */
#include "TSpawnFileActions.h"

#include "SystemError.h"

namespace {

// The posix_spawn helpers return their error number instead of setting errno.
void Check(const char* Call, int Error) {
    if (Error != 0)
        throw ESystemError(Call, Error);
}

} // namespace

TSpawnFileActions::TSpawnFileActions() {
    // If this throws, the destructor does not run, so destroy is never called on actions that
    // failed to initialise.
    Check("posix_spawn_file_actions_init", posix_spawn_file_actions_init(&Actions_));
}

TSpawnFileActions::~TSpawnFileActions() {
    posix_spawn_file_actions_destroy(&Actions_);
}

void TSpawnFileActions::AddDup2(int Fd, int ChildFd) {
    Check("posix_spawn_file_actions_adddup2", posix_spawn_file_actions_adddup2(&Actions_, Fd, ChildFd));
}

// The mode passed is 0, which matters only if Flags create the file.
void TSpawnFileActions::AddOpen(int ChildFd, const char* Path, int Flags) {
    Check("posix_spawn_file_actions_addopen",
          posix_spawn_file_actions_addopen(&Actions_, ChildFd, Path, Flags, 0));
}
